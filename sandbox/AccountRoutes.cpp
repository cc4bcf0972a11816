// The account: verification codes, log-in and log-out, the profile and the phone-number changes.
#include <SQLiteCpp/SQLiteCpp.h>

#include <boost/json.hpp>
#include <iostream>

#include "sandbox/SandboxError.h"
#include "sandbox/SandboxRoutes.h"
#include "sandbox/SandboxStore.h"

namespace sandbox {

namespace {

// issueCode measures a stored code's age against this, and useCode against kCodeValidSeconds, both
// from the same issued time, so each fresh code restarts both clocks.
constexpr std::int64_t kCodeSeconds = 60;            // a new code may be asked for after this
constexpr std::int64_t kCodeValidSeconds = 10 * 60;  // a code logs in for this long
// validate sets this cookie and logout clears it, both with Path=/, so the clearing header matches
// the one that set it.
constexpr const char* kAccountSessionCookie = "KMSESSION";

// A mobile number: digits only, 11 of them.
std::string mobileIn(const SandboxCall& call, const std::string& key) {
    // nonEmpty gives the raw text, and the checks below reject any non-digit and any other length:
    // "+8612345678901" fails on the plus sign, and "1234567890" fails for having 10 digits.
    std::string mobile = call.nonEmpty(key);
    const bool digits = mobile.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || mobile.size() != 11) throw SandboxError(codes::kBadParameter, "参数错误: " + key + " is no mobile number");
    return mobile;
}

// The number as the sandbox prints it: never whole.
std::string masked(const std::string& mobile) { return mobile.substr(0, 3) + "****" + mobile.substr(7); }

// Issues a code for the number, or answers that the last one is still fresh.
boost::json::object issueCode(SandboxCall& call, const std::string& mobile, const char* how) {
    SandboxStore& store = call.store;
    SQLite::Statement find(store.db(), "SELECT code, issued FROM codes WHERE mobile = ?");
    find.bind(1, mobile);
    if (find.executeStep()) {
        // The stored issued time is a double, so the age can be fractional, for example 15.4
        // seconds.
        const double age = store.now() - find.getColumn(1).getDouble();
        if (age < kCodeSeconds) {
            // At an age of 15.4 the ttl is 44.6 truncated to 44. The ok() answer has its code
            // overwritten to say a code was already sent, and no new code is made.
            boost::json::object answer = ok({{"ttl", static_cast<std::int64_t>(kCodeSeconds - age)}, {"excode", 1}});
            answer["code"] = codes::kCodeAlreadySent;
            answer["message"] = "验证码已发送";
            return answer;
        }
    }
    // Ends the SELECT before the INSERT writes to the same table.
    find.reset();
    const std::string code = store.randomCode();
    // Stores the new code with the current time as its issued time.
    SQLite::Statement save(store.db(), "INSERT OR REPLACE INTO codes (mobile, code, issued) VALUES (?, ?, ?)");
    save.bind(1, mobile);
    save.bind(2, code);
    save.bind(3, store.now());
    save.exec();
    store.keepLastCode(code);
    // The code goes nowhere but the sandbox's own standard error.
    std::cerr << "sandbox: " << how << " verification code for " << masked(mobile) << ": " << code << std::endl;
    // Here ttl is the full wait, telling the client when it may ask again.
    return ok({{"excode", 1}, {"long_code", ""}, {"ttl", kCodeSeconds}, {"sms_num", "1069000000"}, {"sms_content", "KM" + code}});
}

// Checks the code for the number and uses it up; ends the call when it does not match.
void useCode(SandboxCall& call, const std::string& mobile, const std::string& code) {
    SandboxStore& store = call.store;
    SQLite::Statement find(store.db(), "SELECT code, issued FROM codes WHERE mobile = ?");
    find.bind(1, mobile);
    // A row must exist, its code must equal the sent text exactly, and fewer than 600 seconds must
    // have passed. A code issued at 1000 still works at 1599.9 but not at 1600.
    const bool valid = find.executeStep() && find.getColumn(0).getString() == code &&
                       store.now() - find.getColumn(1).getDouble() < kCodeValidSeconds;
    find.reset();
    // A wrong or stale code leaves the stored row in place, so the user may retry until the code
    // expires.
    if (!valid) throw SandboxError(codes::kWrongCode, "验证码错误");
    // Removing the row on success means each code works once only.
    SQLite::Statement remove(store.db(), "DELETE FROM codes WHERE mobile = ?");
    remove.bind(1, mobile);
    remove.exec();
}

boost::json::object profileAnswer(SandboxCall& call, std::int64_t user) {
    return ok({{"profile", call.store.profile(user)}});
}

}  // namespace

std::vector<SandboxRoute> accountRoutes() {
    return {
        {"POST", "third_party/api/vcode/send",
         [](SandboxCall& call) {
             const std::string mobile = mobileIn(call, "mobile");
             // type is read, but the code is issued the same way whatever it holds.
             call.optionalInteger("type");
             // When origin_mobile is present it must also be a valid number, but the code still
             // goes to mobile.
             if (call.optionalText("origin_mobile")) mobileIn(call, "origin_mobile");
             return issueCode(call, mobile, "SMS");
         }},
        {"GET", "third_party/api/vcode/send_yy",
         [](SandboxCall& call) {
             const std::string mobile = mobileIn(call, "mobile");
             // This route requires excode, though its value is not used.
             call.integer("excode");
             boost::json::object answer = issueCode(call, mobile, "voice");
             // Overwrites the message even when issueCode answered that a code is still fresh.
             answer["message"] = "语音验证码将以电话形式通知您";
             return answer;
         }},
        {"POST", "third_party/api/vcode/validate",
         [](SandboxCall& call) {
             const std::string mobile = mobileIn(call, "mobile");
             useCode(call, mobile, call.nonEmpty("vc"));
             // useCode has already ended the call on a wrong code, so the user is looked up only
             // after a correct one.
             const std::int64_t user = call.store.userForMobile(mobile);
             // A new log-in replaces the session the phone held.
             if (!call.sessionToken.empty()) call.store.endSession(call.sessionToken);
             const std::string token = call.store.startSession(user);
             // HttpOnly keeps the token from page scripts. Without Max-Age or Expires the cookie
             // lasts for the client's session.
             call.setCookies.push_back(std::string(kAccountSessionCookie) + "=" + token + "; Path=/; HttpOnly");
             // Marks this call as logged in for anything later in it that reads userId.
             call.userId = user;
             return profileAnswer(call, user);
         }},
        {"GET", "third_party/api/user/logout",
         [](SandboxCall& call) {
             // Called only for its logged-in check; the returned id is not needed.
             call.user();
             call.store.endSession(call.sessionToken);
             // Max-Age=0 tells the client to drop the cookie at once.
             call.setCookies.push_back(std::string(kAccountSessionCookie).append("=; Path=/; Max-Age=0"));
             return ok();
         }},
        {"POST", "third_party/api/user/profile", [](SandboxCall& call) { return profileAnswer(call, call.user()); }},
        {"GET", "third_party/api/user/profile_modify",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             // A GET that writes: name, gender and age_group from the query replace the stored
             // ones together.
             SQLite::Statement update(call.store.db(), "UPDATE users SET name = ?, gender = ?, age_group = ? WHERE id = ?");
             update.bind(1, call.text("name"));
             update.bind(2, call.integer("gender"));
             update.bind(3, call.text("age_group"));
             update.bind(4, user);
             update.exec();
             return profileAnswer(call, user);
         }},
        {"GET", "third_party/api/modify/mobile/authed",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             const std::string origin = mobileIn(call, "origin_mobile");
             const std::string fresh = mobileIn(call, "new_mobile");
             const auto current = call.store.profile(user);
             if (seedvalue::text(current, "mobile") != origin) throw SandboxError(codes::kRefused, "原手机号不正确");
             // The code checked is the one issued to the new number. useCode removes it before the
             // taken-number check below runs.
             useCode(call, fresh, call.nonEmpty("vc"));
             SQLite::Statement taken(call.store.db(), "SELECT id FROM users WHERE mobile = ?");
             taken.bind(1, fresh);
             // Any user holding the number refuses the change, the caller included, so changing to
             // one's own current number fails here.
             if (taken.executeStep()) throw SandboxError(codes::kRefused, "新手机号已被使用");
             SQLite::Statement update(call.store.db(), "UPDATE users SET mobile = ? WHERE id = ?");
             update.bind(1, fresh);
             update.bind(2, user);
             update.exec();
             return profileAnswer(call, user);
         }},
        {"POST", "third_party/api/modify/mobile/no/auth",
         [](SandboxCall& call) {
             // Needs no login. It records a request carrying both numbers and changes no account.
             const std::string origin = mobileIn(call, "origin_mobile");
             const std::string fresh = mobileIn(call, "new_mobile");
             boost::json::object details;
             for (const char* key : {"plate", "color", "brand", "wash_address", "reason", "consume_price",
                                     "consume_month_code", "consume_paytype"})
                 details[key] = call.text(key);
             if (const Upload* picture = call.upload("driving_book_pic"))
                 details["driving_book_pic"] = call.store.saveUpload(*picture);
             SQLite::Statement save(call.store.db(),
                                    "INSERT INTO mobile_requests (origin_mobile, new_mobile, details) VALUES (?, ?, ?)");
             save.bind(1, origin);
             save.bind(2, fresh);
             // All details, including the saved picture reference when sent, are serialised into
             // one JSON text.
             save.bind(3, boost::json::serialize(details));
             save.exec();
             return ok({{"message", "已提交，客服将尽快与您联系"}});
         }},
    };
}

}  // namespace sandbox
