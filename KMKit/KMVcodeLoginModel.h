#pragma once

#include "KMKit/IResponseModel.h"

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// The answer to a request for a log-in verification code: the countdown, the voice-call code
// and the way round by SMS.
class KMVcodeLoginModel : public IResponseModel {
public:
    static const KMFieldTable<KMVcodeLoginModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::int64_t excode = 0;                // code for asking the verification code by voice call
    std::optional<std::string> long_code;   // log-in code once the user has sent sms_content to sms_num
    std::int64_t ttl = 0;                   // seconds before another code may be requested
    std::optional<std::string> sms_num;
    std::optional<std::string> sms_content;
};
