// The CSV sample log of a tool run with --logging: append-only, with a header that must match the
// tool's column set, one row per sample and one "shutdown" row at the end.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct BkCsvLogger {
    std::FILE* fp = nullptr;          // the open log file; null before open and after close
    std::string app;                  // second column of every row
    std::vector<std::string> fields;  // names of the value columns, in order

    BkCsvLogger() = default;
    BkCsvLogger(const BkCsvLogger&) = delete;
    BkCsvLogger& operator=(const BkCsvLogger&) = delete;
    ~BkCsvLogger() { close(); }

    // No log is open: before open succeeds and after close.
    bool closed() const { return fp == nullptr; }

    // Opens path for appending, creating parent directories and writing the header when the file
    // is new or empty. Refuses (false, message in err, file untouched) a file with another header.
    bool open(const std::string& path, const std::string& app_name,
              const std::vector<std::string>& field_names, std::string& err);
    // Appends one row stamped with the current UTC time; missing values stay empty, extra ones
    // are left out. Does nothing while no file is open.
    void log(const std::vector<std::string>& values, const char* event);
    // "timestamp,app,event" and the field names, without a newline.
    std::string header() const;
    // Writes the "shutdown" row and closes the file; does nothing when already closed.
    void close();
};

// The process-wide sample log; after start-up only used under g_log_mu (framework/service.h).
extern BkCsvLogger g_logger;
