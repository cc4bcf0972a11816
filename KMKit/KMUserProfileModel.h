#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMNumber.h"
#include "KMKit/KMPersistedModel.h"
#include "KMKit/KMUserCarModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The logged-in user: phone number (masked), name, numbers, the log-in flag and the user's
// cars. One shared instance, stored after every profile answer and removed at log-out.
class KMUserProfileModel : public KMPersistedModel<KMUserProfileModel>, public IResponseModel {
public:
    // The profile of the process, loaded from its stored copy when there is one.
    static std::shared_ptr<KMUserProfileModel> sharedModel();
    static const KMFieldTable<KMUserProfileModel>& fields();
    std::string className() const override { return "KMUserProfileModel"; }

    // Overlays "profile", then the whole answer when it has "cars", and stores the profile,
    // whatever the answer's code. The phone number is masked before it is kept.
    void decdeResponseData(const boost::json::object& answer) override;

    // Log-out: removes the stored copy, forgets the log-in, the cars, the phone number and the
    // name, and deletes the chat history. Nothing is stored until the next commit().
    void reset() override;

    std::optional<std::string> mobile;   // masked: "138****5678"
    std::optional<std::string> name;
    std::optional<std::string> uuid;     // the user's number
    std::optional<std::string> user_code;
    std::optional<std::string> age_group;
    std::optional<KMNumber> gender;      // 1 a man, 0 a woman, none unknown
    float cash = 0;
    float wallet = 0;
    std::vector<std::shared_ptr<KMUserCarModel>> userCarArray;
    bool isLogin = false;

private:
    void maskMobile();
};
