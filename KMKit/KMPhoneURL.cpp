#include "KMKit/KMPhoneURL.h"

#include <algorithm>

namespace KMPhoneURL {

std::optional<std::string> telprompt(std::string_view number) {
    std::string kept;
    for (const char c : number) {
        if ((c >= '0' && c <= '9') || c == '+' || c == '-') kept.push_back(c);
    }
    if (std::none_of(kept.begin(), kept.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return "telprompt://" + kept;
}

}  // namespace KMPhoneURL
