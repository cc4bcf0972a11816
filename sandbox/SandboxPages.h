#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sandbox {

// A page or picture the sandbox serves from its folders.
struct ServedFile {
    std::string body;
    std::string contentType;
};

// The service's web pages (the tabs' single page, the message page, the help and agreement
// pages) and pictures, from the pages folder; uploaded pictures from the uploads folder. Only
// names of the expected form are served, so no request reaches outside these folders.
class SandboxPages {
public:
    SandboxPages(std::filesystem::path pagesDir, std::filesystem::path uploadsDir)
        : pagesDir_(std::move(pagesDir)), uploadsDir_(std::move(uploadsDir)) {}

    // The file for a path of the web host ("/appv2/", "/static/x.png", "/uploads/<name>"), or
    // for an API page ("page/faq", "page/cms" with its "id"); nullopt when there is none.
    std::optional<ServedFile> webFile(const std::string& path) const;
    std::optional<ServedFile> apiPage(const std::string& page, const std::string& id) const;

private:
    std::optional<ServedFile> read(const std::filesystem::path& file) const;

    std::filesystem::path pagesDir_;
    std::filesystem::path uploadsDir_;
};

}  // namespace sandbox
