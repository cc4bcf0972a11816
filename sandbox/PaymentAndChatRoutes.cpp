// Payment of orders (balance, or a prepared payment that the payment stand-in completes) and
// the customer-service conversation.
#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>

#include <boost/json.hpp>

#include "sandbox/SandboxError.h"
#include "sandbox/SandboxMoney.h"
#include "sandbox/SandboxRoutes.h"
#include "sandbox/SandboxStore.h"

namespace sandbox {

namespace {

// Payment routes for orders and the start of a customer-service conversation. Every order route
// first loads the order through dueFor, which limits it to the calling user's own orders. Paying
// routes then refuse any order that is not awaiting payment. A balance payment takes the cash and
// then records the paid state. Otherwise a payments row under a random trade token is saved, and a
// platform-specific prepay payload is returned whose notify address ends in that token. Status
// routes only read the order's state.
constexpr std::int64_t kAlipay = 1;
constexpr std::int64_t kWeixin = 2;
constexpr std::int64_t kRemainSeconds = 15 * 60;
// order_ispayed: "result" 1 paid, 3 not (yet).
constexpr std::int64_t kIsPaid = 1;
constexpr std::int64_t kNotYetPaid = 3;

// A copy of an order's id, status and price in fen, read once, so later changes to the order are
// not reflected in it.
struct Due {
    std::int64_t order = 0;
    std::int64_t state = 0;
    std::int64_t fen = 0;
};

// The order must belong to the calling user; an unknown id and another user's order both give
// kNotFound.
Due dueFor(SandboxCall& call, const std::string& key) {
    const std::int64_t user = call.user();
    const std::int64_t order = call.integer(key);
    SQLite::Statement find(call.store.db(), "SELECT status, price_fen FROM orders WHERE id = ? AND user_id = ?");
    find.bind(1, order);
    find.bind(2, user);
    if (!find.executeStep()) throw SandboxError(codes::kNotFound, "订单不存在");
    return Due{order, find.getColumn(0).getInt64(), find.getColumn(1).getInt64()};
}

// Pays what is due from the user's cash; false, with nothing taken, when it does not cover it.
bool payFromBalance(SandboxCall& call, const Due& due) {
    // The comparison is strict, so a balance exactly equal to the price pays; with cash 5000 and
    // due 5000, payment goes ahead.
    if (call.store.cashOf(call.user()) < due.fen) return false;
    call.store.payFromCash(due.order, due.fen);
    return true;
}

// The state is recorded after the cash is taken, by the caller, not inside payFromBalance.
void markPaid(SandboxStore& store, std::int64_t order) { store.recordState(order, kPaid); }

// No value-adds are offered: an empty list, empty names and ids, and a zero price. The cash
// balance is read straight from users and falls back to 0 when the row is missing.
boost::json::object valueaddModel(SandboxCall& call, const Due& due) {
    const auto detail = call.store.orderDetail(due.order);
    const auto& car = seedvalue::object(detail, "car");
    SQLite::Statement find(call.store.db(), "SELECT cash_fen FROM users WHERE id = ?");
    find.bind(1, call.user());
    const std::int64_t cash = find.executeStep() ? find.getColumn(0).getInt64() : 0;
    return ok({{"added_values", boost::json::array{}},
               {"remain_seconds", kRemainSeconds},
               {"orderid", std::to_string(due.order)},
               {"ordernum", seedvalue::text(detail, "ordernum")},
               {"ordercar", seedvalue::text(car, "plate")},
               {"value_adds_name", ""},
               {"value_adds_price", money::text(0)},
               {"cash_balance_total", money::text(cash)},
               {"value_adds_id", ""},
               {"state", 0}});
}

}  // namespace

std::vector<SandboxRoute> paymentAndChatRoutes() {
    return {
        {"GET", "pay/valueadd_prepay",
         [](SandboxCall& call) {
             const Due due = dueFor(call, "orderid");
             const auto platform = call.optionalInteger("pay_platform");
             const bool useDeposit = call.integer("use_deposit_money") == 1;
             call.integer("use_wallet");   // asked for, though no part of the bonus wallet is offered
             // Only an order still awaiting payment continues; a paid order is refused here before
             // any money moves.
             if (due.state != kAwaitingPayment) throw SandboxError(codes::kRefused, "订单无需支付");
             // The pay detail is taken before any payment and is not refreshed; only "order" is
             // reloaded after a balance payment.
             boost::json::object answer = ok({{"order", call.store.orderDetail(due.order)},
                                              {"pay_detail", call.store.payDetail(due.order)}});
             // Short-circuit: the balance is touched only when use_deposit_money is 1.
             if (useDeposit && payFromBalance(call, due)) {
                 markPaid(call.store, due.order);
                 answer["order"] = call.store.orderDetail(due.order);
                 return answer;
             }
             // The balance pays what it can; the payment service is asked for the rest, and the
             // balance's share is taken once that payment completes.
             const std::int64_t fromBalance = useDeposit ? call.store.cashOf(call.user()) : 0;
             // With a due of 5000 fen and cash of 1200 used as deposit, rest is 3800; without
             // deposit, rest is the full 5000.
             const std::int64_t rest = due.fen - fromBalance;
             // Reaching this point means the balance was not used or did not cover the order, so
             // an unknown or missing platform is refused with the insufficient-balance message.
             if (!platform || (*platform != kAlipay && *platform != kWeixin)) throw SandboxError(codes::kRefused, "余额不足");
             // A prepared payment: the payment stand-in completes it by posting its trade number
             // to the sandbox, as the payment service would notify the server.
             const std::string trade = call.store.randomToken();
             // The row stores only the remainder as amount_fen, keyed by the trade token that the
             // completion post carries.
             SQLite::Statement save(call.store.db(), "INSERT INTO payments (trade, order_id, platform, amount_fen) VALUES (?, ?, ?, ?)");
             save.bind(1, trade);
             save.bind(2, due.order);
             save.bind(3, *platform);
             save.bind(4, rest);
             save.exec();
             const std::string notify = call.store.addresses().origin + "sandbox/pay/" + trade;
             answer["platformid"] = *platform;
             if (*platform == kAlipay) {
                 // Alipay gets a quoted key-value string holding the trade number, the remainder
                 // as money text and the notify address.
                 answer["alipay"] = fmt::format("out_trade_no=\"{}\"&total_fee=\"{}\"&notify_url=\"{}\"", trade,
                                                money::text(rest), notify);
             } else {
                 // WeChat gets an object whose prepayid is the trade token, with fixed sandbox ids
                 // and signature, a fresh nonce and the store's current time.
                 answer["weixin"] = boost::json::object{{"appid", "wxsandbox"}, {"partnerid", "sandbox"},
                                                        {"prepayid", trade}, {"noncestr", call.store.randomToken()},
                                                        {"timestamp", static_cast<std::int64_t>(call.store.now())},
                                                        {"package", "Sign=WXPay"}, {"sign", "sandbox"},
                                                        {"notify_url", notify}};
             }
             return answer;
         }},
        {"GET", "third_party/api/pay/third_pay_valueadd_prepay_cash",
         [](SandboxCall& call) {
             const Due due = dueFor(call, "orderid");
             // Read but not used; this route always pays from the balance, in full or not at all.
             call.integer("use_deposit_money");
             call.integer("use_wallet");   // asked for, though no part of the bonus wallet is offered
             if (due.state != kAwaitingPayment) throw SandboxError(codes::kRefused, "订单无需支付");
             // No partial payment here, unlike pay/valueadd_prepay: a short balance is refused
             // outright.
             if (!payFromBalance(call, due)) throw SandboxError(codes::kRefused, "余额不足");
             markPaid(call.store, due.order);
             return ok({{"order", call.store.orderDetail(due.order)}});
         }},
        {"GET", "order/order_pay_detail",
         [](SandboxCall& call) {
             const Due due = dueFor(call, "orderid");
             return ok({{"pay_detail", call.store.payDetail(due.order)}, {"order", call.store.orderDetail(due.order)}});
         }},
        {"GET", "third_party/api/order/valueadd_pay_info",
         [](SandboxCall& call) {
             const Due due = dueFor(call, "orderid");
             call.optionalInteger("auto_discount");
             // Both value-add routes answer with the same model; their extra parameters are read
             // and ignored.
             return valueaddModel(call, due);
         }},
        {"GET", "third_party/api/order/valueadd_pay_result",
         [](SandboxCall& call) {
             const Due due = dueFor(call, "orderid");
             call.optionalText("discounts");
             return valueaddModel(call, due);
         }},
        {"GET", "order/order_valueadd_pay_cancel",
         [](SandboxCall& call) {
             // Only checks that the order exists and is the caller's; nothing is changed.
             dueFor(call, "orderid");
             return ok();
         }},
        {"GET", "order/order_ispayed",
         [](SandboxCall& call) {
             const Due due = dueFor(call, "orderid");
             call.optionalText("value_adds_id");
             // Any state other than awaiting payment counts as paid.
             const bool paid = due.state != kAwaitingPayment;
             return ok({{"result", paid ? kIsPaid : kNotYetPaid}, {"desc", paid ? "支付成功" : "尚未收到支付结果"}});
         }},
        {"POST", "misc/im/conversation/start",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             const std::string source = call.optionalText("callcenter_source").value_or("");
             call.integer("reset_token");
             const auto& chat = seedvalue::object(call.store.seed(), "chat");
             // The token joins the user id with a random part, so repeated starts by one user give
             // distinct tokens.
             const std::string token = fmt::format("chat-{}-{}", user, call.store.randomToken());
             call.store.recordConversation(user, source, token);
             // The group id and status come from the seed's chat object, not from the recorded
             // conversation.
             return ok({{"group_id", seedvalue::text(chat, "group_id")},
                        {"conv_status", static_cast<std::int64_t>(seedvalue::number(chat, "conv_status"))},
                        {"token", token}});
         }},
        {"POST", "misc/im/conversation/leave", [](SandboxCall& call) { call.user(); return ok(); }},
        {"POST", "misc/im/conversation/close", [](SandboxCall& call) { call.user(); return ok(); }},
        {"POST", "misc/im/conversation/require", [](SandboxCall& call) { call.user(); return ok(); }},
    };
}

}  // namespace sandbox
