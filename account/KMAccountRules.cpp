#include "account/KMAccountRules.h"

#include "KMKit/Network/KMRequestError.h"
#include "platform/base/Text.h"

namespace KMAccountRules {

bool isAcceptedMobile(std::string_view mobile) { return base::text::utf16Length(mobile) > 10; }

bool isElevenCharacters(std::string_view mobile) { return base::text::utf16Length(mobile) == 11; }

bool codeWasSent(const KMRequestError& error) { return error.errorCode == 0 || error.errorCode == 60004; }

std::string failureText(const KMRequestError& error) {
    return error.errorMessage.empty() ? kNetworkFailedText : error.errorMessage;
}

}  // namespace KMAccountRules
