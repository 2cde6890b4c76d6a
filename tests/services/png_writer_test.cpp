/*
 * Checks bk_write_png_rgb() at two levels: the exact bytes and deflate blocks of the file, and the
 * pixels that png_read_rgb() gets back from it. pattern() supplies repeatable image data,
 * stored_blocks() walks the compressed stream and expect_decodes_to() compares the decoded image
 * with the input. The later tests look at the file system instead: links, readers of an old file,
 * a full device and a size limit, each with a check of what is left at the path.
 */
#include <gtest/gtest.h>

#include "framework/png_writer.h"
#include "tests/services/temp_dir.h"
#include "tests/support/png_read.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Three bytes per pixel in rows without padding. The standard fixes the output of mt19937, so a
// seed gives the same bytes on every platform and a failure can be repeated.
std::vector<uint8_t> pattern(int width, int height, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (uint8_t& b : rgb) b = uint8_t(gen());
    return rgb;
}

// Reads four bytes, highest first, as PNG stores its numbers: 00 00 00 0F gives 15. The cast to
// uint8_t is needed because a signed char of 0xFF would be widened to all ones and spoil the
// higher bytes.
uint32_t be32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | uint8_t(s[at + i]);
    return v;
}

struct StoredBlock {
    bool last;
    size_t len;
};

// The deflate blocks of the one IDAT chunk, which follows the signature and IHDR at byte 33.
std::vector<StoredBlock> stored_blocks(const std::string& file) {
    std::vector<StoredBlock> blocks;
    // Byte 33 is 8 bytes of signature plus 25 of IHDR (length 4, type 4, data 13, CRC 4). The IDAT
    // length stands at 33, its type at 37, the two-byte zlib header at 41 and the first block at
    // 43.
    EXPECT_EQ(file.substr(37, 4), "IDAT");
    EXPECT_EQ(file.substr(41, 2), std::string("\x78\x01", 2));
    // For the one-pixel file the length is 15, so end is 41 + 15 - 4 = 52. Its single block starts
    // at 43 and takes 5 + 4 bytes, which lands exactly on 52.
    const size_t end = 41 + be32(file, 33) - 4;  // the Adler-32 closes the stream
    for (size_t pos = 43; pos < end;) {
        // Unlike the PNG numbers, these are stored low byte first, and the second is the
        // complement of the first: 04 00 FB FF gives 4 and 0xFFFB.
        const size_t len = uint8_t(file[pos + 1]) | uint8_t(file[pos + 2]) << 8;
        const size_t nlen = uint8_t(file[pos + 3]) | uint8_t(file[pos + 4]) << 8;
        EXPECT_EQ(len ^ 0xFFFF, nlen);
        // A first byte of 1 marks the last stored block, 0 a stored block with more to follow.
        blocks.push_back({file[pos] == 1, len});
        pos += 5 + len;
    }
    return blocks;
}

// Decodes the file and compares format, size and pixels. The ASSERT returns from this helper only,
// so the calling test goes on after an unreadable file.
void expect_decodes_to(const std::string& path, int width, int height,
                       const std::vector<uint8_t>& rgb) {
    PngPixels png;
    std::string err;
    ASSERT_TRUE(png_read_rgb(path, png, err)) << err;
    EXPECT_TRUE(png.truecolour_8bit);
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not thousands of bytes.
    EXPECT_TRUE(png.rgb == rgb) << width << "x" << height << " pixels differ";
}

TEST(PngWriter, OneRedPixelIsExactly72Bytes) {
    TempDir dir;
    std::string err;
    // The 72 bytes are signature 8, IHDR 25, IDAT 12 + 15 and IEND 12. The 15 are zlib header 2,
    // block header 5, data 4 (filter byte and three colours) and Adler-32 4.
    ASSERT_TRUE(bk_write_png_rgb(dir / "red.png", 1, 1, {255, 0, 0}, err)) << err;
    // clang-format off
    const unsigned char expected[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90,
        0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x04,
        0x00, 0xFB, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x8D, 0x1D, 0xE5, 0x82,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // clang-format on
    EXPECT_EQ(read_file_bytes(dir / "red.png"),
              std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

// Filtered data is height * (1 + 3 * width) bytes, cut into stored blocks of 65535.
TEST(PngWriter, StoredBlocksAtTheSizeLimitDecode) {
    struct Case {
        int width, height;
        std::vector<StoredBlock> blocks;
    };
    // The sizes sit around the limit: 771 * (1 + 84) = 65535 fills one block exactly, 256 * (1 +
    // 255) = 65536 spills one byte into a second, and 200 * 601 = 120200 leaves 54665 for it.
    const Case cases[] = {
        {28, 771, {{true, 65535}}},                   // 65535 bytes: one last block
        {85, 256, {{false, 65535}, {true, 1}}},       // 65536 bytes
        {200, 200, {{false, 65535}, {true, 54665}}},  // 120200 bytes
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string path = dir / "blocks.png";
        const std::vector<uint8_t> rgb = pattern(c.width, c.height, uint32_t(c.width));
        std::string err;
        ASSERT_TRUE(bk_write_png_rgb(path, c.width, c.height, rgb, err)) << err;
        const std::vector<StoredBlock> blocks = stored_blocks(read_file_bytes(path));
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].last, c.blocks[i].last) << "block " << i;
            EXPECT_EQ(blocks[i].len, c.blocks[i].len) << "block " << i;
        }
        expect_decodes_to(path, c.width, c.height, rgb);
    }
}

TEST(PngWriter, RandomImagesDecodeToTheSamePixels) {
    // A fixed seed, so each run tries the same 25 images. Sides run from 1 to 300; the largest
    // possible image has 300 * 901 = 270300 bytes of filtered data and needs five blocks.
    std::mt19937 gen(20240501);
    TempDir dir;
    for (int i = 0; i < 25; ++i) {
        const int width = 1 + int(gen() % 300), height = 1 + int(gen() % 300);
        const std::vector<uint8_t> rgb = pattern(width, height, gen());
        std::string err;
        ASSERT_TRUE(bk_write_png_rgb(dir / "random.png", width, height, rgb, err)) << err;
        expect_decodes_to(dir / "random.png", width, height, rgb);
    }
}

TEST(PngWriter, CreatesMissingParentDirectories) {
    TempDir dir;
    std::string err;
    ASSERT_TRUE(bk_write_png_rgb(dir / "shots/today/a.png", 2, 1, {1, 2, 3, 4, 5, 6}, err)) << err;
    expect_decodes_to(dir / "shots/today/a.png", 2, 1, {1, 2, 3, 4, 5, 6});
}

TEST(PngWriter, UnopenablePathNamesThePath) {
    TempDir dir;
    // A regular file stands where the path needs a directory, so the parent can be neither created
    // nor used. The expected message ends with the path and carries no system reason.
    write_file_bytes(dir / "plain", "not a directory");
    const std::string path = dir / "plain/a.png";
    std::string err;
    EXPECT_FALSE(bk_write_png_rgb(path, 1, 1, {0, 0, 0}, err));
    EXPECT_EQ(err, "cannot write screenshot " + path);
}

// The names in a folder, so that a test sees that no temporary file was left behind.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator gives names in no fixed order; sorting lets callers compare with a plain
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A symbolic link at the path (as another user may leave one in a shared folder) is replaced by
// the image; what it points at is neither written nor created.
TEST(PngWriter, ASymbolicLinkAtThePathIsReplacedNotFollowed) {
    const struct {
        const char* name;
        bool target_exists;
    } cases[] = {{"link to a file", true}, {"dangling link", false}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string target = dir / "target", link = dir / "shot.png";
        if (c.target_exists) write_file_bytes(target, "system file\n");
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << c.name;
        std::string err;
        ASSERT_TRUE(bk_write_png_rgb(link, 2, 1, {1, 2, 3, 4, 5, 6}, err)) << c.name << ": " << err;
        struct stat st;
        // lstat() does not follow links, so a regular file here means that the link itself is
        // gone.
        ASSERT_EQ(lstat(link.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        expect_decodes_to(link, 2, 1, {1, 2, 3, 4, 5, 6});
        EXPECT_EQ(file_exists(target), c.target_exists) << c.name;
        if (c.target_exists) {
            EXPECT_EQ(read_file_bytes(target), "system file\n") << c.name;
        }
        // Listed in sorted order, as names_in() returns them. An extra name would be a temporary
        // file left behind.
        std::vector<std::string> expected = {"shot.png"};
        if (c.target_exists) expected.push_back("target");
        EXPECT_EQ(names_in(dir.path), expected) << c.name;
    }
}

// The new image takes the old one's place in one step: a reader that opened the old file reads
// it whole, never a truncated or half-written image.
TEST(PngWriter, AReaderOfTheOldFileKeepsItWhole) {
    TempDir dir;
    const std::string path = dir / "shot.png";
    std::string err;
    ASSERT_TRUE(bk_write_png_rgb(path, 50, 40, pattern(50, 40, 1), err)) << err;
    const std::string old_bytes = read_file_bytes(path);
    // Opened before the second write and read after it, so the stream keeps hold of the old file.
    // The two images differ in size, 6108 bytes against 5498, so a file rewritten in place would
    // show.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(bk_write_png_rgb(path, 60, 30, pattern(60, 30, 2), err)) << err;
    std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(seen == old_bytes) << seen.size() << " of " << old_bytes.size() << " bytes";
    expect_decodes_to(path, 60, 30, pattern(60, 30, 2));
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"shot.png"});
}

// A full device accepts the open but not the bytes: the failure is reported, the device stays.
TEST(PngWriter, FullDeviceFailsAndIsLeftInPlace) {
    std::string err;
    EXPECT_FALSE(bk_write_png_rgb("/dev/full", 200, 200, pattern(200, 200, 7), err));
    EXPECT_EQ(err, std::string("cannot write screenshot /dev/full: ") + std::strerror(ENOSPC));
    // The path must still be a character device, neither removed after the failure nor replaced by
    // a regular file.
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A short write to a regular file (here: a file size limit in a child process) removes the file.
TEST(PngWriter, ShortWriteRemovesThePartialFile) {
    TempDir dir;
    const std::string path = dir / "short.png";
    const std::string expected = std::string("cannot write screenshot ") + path + ": " +
                                 std::strerror(EFBIG);
    // The limit applies to a whole process and a lowered hard limit cannot be raised again without
    // privilege, so it is set in a child and the test process keeps its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills the process at the limit. Ignored, it lets the write fail with
        // EFBIG, the reason expected in the message.
        signal(SIGXFSZ, SIG_IGN);
        // 1000 bytes are far fewer than the image needs: 100 * 301 = 30100 for the filtered data
        // alone.
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string err;
        const bool ok = bk_write_png_rgb(path, 100, 100, pattern(100, 100, 3), err);
        // The first check that fails picks the status, and 0 means that all three held. _exit()
        // keeps the child from going on into the rest of the test run.
        _exit(ok ? 10 : err != expected ? 11 : access(path.c_str(), F_OK) == 0 ? 12 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: reported success, 11: other message, 12: file kept";
    EXPECT_FALSE(file_exists(path));
    // An empty directory also rules out a leftover temporary file under another name.
    EXPECT_TRUE(names_in(dir.path).empty());
}

}  // namespace
