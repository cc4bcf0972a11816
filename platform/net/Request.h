#pragma once

#include <string>
#include <utility>
#include <vector>

namespace net {

enum class Method { Get, Post };

// A text field of a multipart form.
struct TextPart {
    std::string name;
    std::string value;
};

// A file of a multipart form: the part's name, the file name and content type it is sent
// with, and its bytes.
struct FilePart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::vector<unsigned char> bytes;
};

// One HTTP request. `url` is absolute; `query` pairs are appended to its query (each key and
// value percent-encoded). `headers` are added to the transport's own; a header whose name is
// not a token or whose value holds a line break is not sent. A POST is sent as multipart/form-data with the text parts first
// and then the file parts, also when it has no parts.
struct Request {
    Method method = Method::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<TextPart> textParts;
    std::vector<FilePart> fileParts;
};

}  // namespace net
