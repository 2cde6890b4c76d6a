// Client-side images and colour packing: XGetImage, XPutImage, XGetPixel, XPutPixel.
#include "tests/win32_core/win32_core_support.h"

#include <cstdlib>
#include <cstring>

namespace {

using ImageTest = BackendTest;

// A width x height 32-bit image whose every pixel is value; the data comes from malloc, as
// XDestroyImage expects.
XImage* solid_image(Display* dpy, int width, int height, uint32_t value) {
    auto* data = static_cast<uint32_t*>(std::malloc(4 * size_t(width) * size_t(height)));
    for (int i = 0; i < width * height; ++i) data[i] = value;
    return XCreateImage(dpy, BKXDefaultVisual(dpy, 0), 32, ZPixmap, 0,
                        reinterpret_cast<char*>(data), unsigned(width), unsigned(height), 32, 0);
}

TEST_F(ImageTest, GetImagePastTheEdgesReadsZeroOutside) {
    Pixmap pm = canvas(10, 10, 0x112233);
    XImage* img = XGetImage(dpy, pm, -2, 7, 5, 5, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->bytes_per_line, 20);
    EXPECT_EQ(img->depth, 32);
    EXPECT_EQ(img->bits_per_pixel, 32);
    EXPECT_EQ(img->format, ZPixmap);
    EXPECT_EQ(img->red_mask, 0xff0000u);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            bool inside = i >= 2 && j < 3;
            EXPECT_EQ(XGetPixel(img, i, j), inside ? 0x112233u : 0u) << i << "," << j;
        }
    XDestroyImage(img);
}

TEST_F(ImageTest, PutImageCrossingTheEdgesWritesOnlyInside) {
    Pixmap pm = canvas(10, 10, 0);
    XImage* img = solid_image(dpy, 6, 6, 0xabcdef);
    EXPECT_EQ(XPutImage(dpy, pm, nullptr, img, 0, 0, 7, -2, 6, 6), 1);
    EXPECT_EQ(mismatches(pm, 10, 10, 0xabcdef, [](int x, int y) { return x >= 7 && y < 4; }), "");
    XDestroyImage(img);
}

TEST_F(ImageTest, PutImageReadsZeroOutsideTheSourceAndIgnoresTheFunction) {
    Pixmap pm = canvas(10, 10, 0x777777);
    XImage* img = solid_image(dpy, 4, 4, 0x00ff00);
    GC gc = XCreateGC(dpy, pm, 0, nullptr);
    XSetFunction(dpy, gc, GXxor);
    EXPECT_EQ(XPutImage(dpy, pm, gc, img, 2, 2, 0, 0, 4, 4), 1);
    EXPECT_EQ(mismatches(pm, 10, 10, 0x00ff00, [](int x, int y) { return x < 2 && y < 2; }), "");
    EXPECT_EQ(count(pm, 10, 10, 0), 12);  // the rest of the 4 x 4 block lay outside the image
    XDestroyImage(img);
}

TEST_F(ImageTest, ClippedPutImageGoesThroughTheClipRectangles) {
    Pixmap pm = canvas(10, 10, 0);
    XImage* img = solid_image(dpy, 8, 8, 0x00ff00);
    GC gc = XCreateGC(dpy, pm, 0, nullptr);
    XRectangle r{0, 0, 3, 2};
    XSetClipRectangles(dpy, gc, 4, 5, &r, 1, Unsorted);
    EXPECT_EQ(XPutImage(dpy, pm, gc, img, 0, 0, 1, 1, 8, 8), 1);
    EXPECT_EQ(mismatches(pm, 10, 10, 0x00ff00,
                         [](int x, int y) { return x >= 4 && x < 7 && y >= 5 && y < 7; }),
              "");
    XDestroyImage(img);
}

TEST_F(ImageTest, OneBitImagesWriteThePixelValuesZeroAndOne) {
    auto* data = static_cast<char*>(std::calloc(3, 1));
    XImage* img = XCreateImage(dpy, BKXDefaultVisual(dpy, 0), 1, XYBitmap, 0, data, 5, 3, 0, 0);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->bits_per_pixel, 1);
    EXPECT_EQ(img->bytes_per_line, 1);
    EXPECT_EQ(img->bitmap_pad, 32);
    EXPECT_EQ(img->byte_order, LSBFirst);
    EXPECT_EQ(XPutPixel(img, 1, 0, 1), 1);
    EXPECT_EQ(XPutPixel(img, 4, 2, 0xff), 1);
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0x02);
    EXPECT_EQ(static_cast<unsigned char>(data[2]), 0x10);
    EXPECT_EQ(XGetPixel(img, 1, 0), 1u);
    EXPECT_EQ(XGetPixel(img, 0, 0), 0u);
    XPutPixel(img, 4, 2, 0);
    EXPECT_EQ(XGetPixel(img, 4, 2), 0u);
    XPutPixel(img, 4, 2, 1);

    Pixmap pm = canvas(5, 3, 0x777777);
    EXPECT_EQ(XPutImage(dpy, pm, nullptr, img, 0, 0, 0, 0, 5, 3), 1);
    EXPECT_EQ(count(pm, 5, 3, 1), 2);
    EXPECT_EQ(count(pm, 5, 3, 0), 13);
    XDestroyImage(img);
}

TEST_F(ImageTest, ThirtyTwoBitPixelsKeepTheirTopByteOnlyWhenStored) {
    XImage* img = solid_image(dpy, 2, 2, 0xff123456);
    EXPECT_EQ(XGetPixel(img, 1, 1), 0x123456u);
    EXPECT_EQ(XPutPixel(img, 0, 1, 0xff000001), 1);
    uint32_t raw;
    std::memcpy(&raw, img->data + img->bytes_per_line, 4);
    EXPECT_EQ(raw, 0xff000001u);
    EXPECT_EQ(XGetPixel(img, 0, 1), 1u);
    XDestroyImage(img);
}

TEST_F(ImageTest, PixelAccessOutsideOrWithoutDataGivesZero) {
    XImage* img = solid_image(dpy, 2, 2, 5);
    EXPECT_EQ(XGetPixel(img, 2, 0), 0u);
    EXPECT_EQ(XGetPixel(img, 0, -1), 0u);
    EXPECT_EQ(XPutPixel(img, -1, 0, 1), 0);
    EXPECT_EQ(XGetPixel(nullptr, 0, 0), 0u);
    EXPECT_EQ(XDestroyImage(nullptr), 0);
    XDestroyImage(img);
    XImage* empty = XCreateImage(dpy, nullptr, 32, ZPixmap, 0, nullptr, 3, 3, 0, 0);
    EXPECT_EQ(empty->bytes_per_line, 12);
    EXPECT_EQ(XGetPixel(empty, 0, 0), 0u);
    Pixmap pm = canvas(2, 2);
    EXPECT_EQ(XPutImage(dpy, pm, nullptr, empty, 0, 0, 0, 0, 2, 2), 0);
    XDestroyImage(empty);
}

// Requests far larger than the drawable cost only the part inside it (these once took 219 ms
// and, near 65535 x 65535, hung), and still write 0 wherever the image has no pixel.
TEST_F(ImageTest, HugePutImageWritesOnlyTheDrawablesPart) {
    XImage* img = solid_image(dpy, 1, 1, 0xabcdef);
    GC clipped = XCreateGC(dpy, 1, 0, nullptr);
    XRectangle r{0, 0, 4, 4};
    XSetClipRectangles(dpy, clipped, 0, 0, &r, 1, Unsorted);
    const struct {
        unsigned size;
        GC gc;
    } cases[] = {{16000, nullptr}, {65535, nullptr}, {0xffffffffu, nullptr}, {65535, clipped}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Pixmap pm = canvas(10, 10, 0x777777);
        EXPECT_EQ(XPutImage(dpy, pm, c.gc, img, 0, 0, 0, 0, c.size, c.size), 1);
        uint32_t rest = c.gc ? 0x777777u : 0u;  // the clip keeps the area outside 4 x 4
        EXPECT_EQ(pixel_at(pm, 0, 0), 0xabcdefu);
        EXPECT_EQ(pixel_at(pm, 3, 3), 0u);
        EXPECT_EQ(pixel_at(pm, 9, 9), rest);
        EXPECT_EQ(XPutImage(dpy, pm, c.gc, img, 0, 0, -int(c.size / 2), 5, c.size, c.size), 1);
    }
    XFreeGC(dpy, clipped);
    XDestroyImage(img);
}

TEST_F(ImageTest, SizesWhoseByteCountDoesNotFitAreRefused) {
    Pixmap pm = canvas(10, 10, 0x112233);
    // clang-format off
    const struct {
        unsigned width, height;
    } too_big[] = {{0x40000001u, 1}, {0x80000000u, 1}, {0xffffffffu, 0xffffffffu}, {1, 0x80000000u},
                   {100000, 100000}};
    // clang-format on
    for (const auto& c : too_big) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(XCreateImage(dpy, nullptr, 32, ZPixmap, 0, nullptr, c.width, c.height, 32, 0),
                  nullptr);
        EXPECT_EQ(XGetImage(dpy, pm, 0, 0, c.width, c.height, AllPlanes, ZPixmap), nullptr);
    }
    EXPECT_EQ(XCreateImage(dpy, nullptr, 1, XYBitmap, 0, nullptr, 0xffffffffu, 1, 0, 0), nullptr);
    EXPECT_EQ(XCreateImage(dpy, nullptr, 32, ZPixmap, 0, nullptr, 3, 3, 32, -12), nullptr);
    // The largest row that fits is still served: 4 x 0x1fffffff bytes.
    XImage* wide = XCreateImage(dpy, nullptr, 32, ZPixmap, 0, nullptr, 0x1fffffffu, 1, 32, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->bytes_per_line, 0x7ffffffc);
    XDestroyImage(wide);
    XImage* row = XGetImage(dpy, pm, -5, 9, 20000, 1, AllPlanes, ZPixmap);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->bytes_per_line, 80000);
    EXPECT_EQ(XGetPixel(row, 4, 0), 0u);
    EXPECT_EQ(XGetPixel(row, 5, 0), 0x112233u);
    EXPECT_EQ(XGetPixel(row, 14, 0), 0x112233u);
    EXPECT_EQ(XGetPixel(row, 15, 0), 0u);
    XDestroyImage(row);
}

TEST_F(ImageTest, ColoursPackIntoPixelsAndBack) {
    XColor c{};
    c.red = 0xffff;
    c.green = 0x8000;
    c.blue = 0x00ff;
    EXPECT_EQ(XAllocColor(dpy, 1, &c), 1);
    EXPECT_EQ(c.pixel, 0xff8000u);
    EXPECT_EQ(c.blue, 0x00ff);  // components are left as given
    XColor q{};
    q.pixel = 0xff8000;
    EXPECT_EQ(XQueryColor(dpy, 1, &q), 1);
    EXPECT_EQ(q.red, 0xffff);
    EXPECT_EQ(q.green, 0x8080);
    EXPECT_EQ(q.blue, 0x0000);
    EXPECT_EQ(XAllocColor(dpy, 1, nullptr), 0);
    EXPECT_EQ(XQueryColor(dpy, 1, nullptr), 0);
}

}  // namespace
