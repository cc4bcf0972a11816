// Placed orders: list, detail, cancellation and refund, reminder, rating and sharing.
#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>

#include <boost/json.hpp>
#include <limits>

#include "sandbox/SandboxError.h"
#include "sandbox/SandboxMoney.h"
#include "sandbox/SandboxRoutes.h"
#include "sandbox/SandboxStore.h"

namespace sandbox {

namespace {

// Page 3 skips (3 - 1) * 10 = 20 orders and so lists the 21st to 30th counting from the newest.
constexpr std::int64_t kPageSize = 10;
constexpr std::int64_t kLastPage = std::numeric_limits<std::int32_t>::max();   // the application counts pages in 32 bits
// The state written on cancellation. It is above kLastCancellable, so cancelling an order a second
// time is refused.
constexpr std::int64_t kCancelled = 90;
// Only orders in this state may be rated, and without_rating looks only among them.
constexpr std::int64_t kFinished = 70;
constexpr std::int64_t kLastCancellable = 40;   // dispatched; once the washer is on the way (50), no more
constexpr std::size_t kLargestComment = 500;
// Shares the number 40 with kDispatched but is compared only with ratings.
constexpr std::int64_t kComplaintRating = 40;   // what the complaint form sends in place of stars
constexpr std::int64_t kDispatched = 40;
// The order_type of a reservation, the value reserve/order/add writes. Wash orders are written
// with 10.
constexpr std::int64_t kReservation = 20;
// The fee is paid * 20 / 100 in whole fen, truncated. Paying 1999 fen gives a fee of 399 and a
// refund of 1600.
constexpr std::int64_t kFeePercent = 20;   // of a reservation cancelled once its washer is dispatched

// Ends the call unless the order belongs to the user, so the routes below never act on another
// user's order.
std::int64_t owned(SandboxCall& call, std::int64_t user, std::int64_t order) {
    if (!call.store.ownedOrder(user, order)) throw SandboxError(codes::kNotFound, "订单不存在");
    return order;
}

std::int64_t stateOf(SandboxStore& store, std::int64_t order) {
    SQLite::Statement find(store.db(), "SELECT status FROM orders WHERE id = ?");
    find.bind(1, order);
    // Answers 0 when no row exists. The routes run owned first, so the order is known to exist.
    return find.executeStep() ? find.getColumn(0).getInt64() : 0;
}

// What cancelling the order now gives back: what was paid (nothing of an order never paid,
// whatever its state), less the service fee of a reservation whose washer is already dispatched.
struct Refund {
    // The sum of cash and payment-service payments, shown as the order amount.
    std::int64_t paidFen = 0;
    // "0" when no fee is due, otherwise kFeePercent / 100.0 formatted, for example "0.2".
    std::string rate = "0";   // the fee's share, as the refund terms send it
    std::int64_t fen = 0;
};

Refund refundFor(SandboxStore& store, std::int64_t order) {
    SQLite::Statement find(store.db(), "SELECT order_type, status FROM orders WHERE id = ?");
    find.bind(1, order);
    if (!find.executeStep()) return {};
    // The fee applies to order_type 20 at status 40 or more. refuseWhenTooLate runs first and
    // stops anything above 40, so this means a reservation exactly at dispatch.
    const bool feeDue = find.getColumn(0).getInt64() == kReservation && find.getColumn(1).getInt64() >= kDispatched;
    // Releases the SELECT before the store's own queries run.
    find.reset();
    Refund refund;
    refund.paidFen = store.paidFromCash(order) + store.paidThroughServices(order);
    refund.fen = refund.paidFen;
    if (feeDue) {
        refund.rate = fmt::format("{}", kFeePercent / 100.0);
        // For 3000 fen paid, the fee is 3000 * 20 / 100 = 600 and the refund is 2400.
        refund.fen -= refund.paidFen * kFeePercent / 100;
    }
    return refund;
}

// The refund goes back the way the money came: through the payment services what they
// carried, the rest to the balance.
void returnMoney(SandboxStore& store, std::int64_t order, std::int64_t fen) {
    // Only the part beyond what the payment services carried goes to the balance. A 2400 refund
    // with 1000 through services puts 1400 on the balance; with 3000 through services, nothing.
    const std::int64_t toBalance = fen - std::min(fen, store.paidThroughServices(order));
    if (toBalance > 0) store.returnCash(order, toBalance);
}

void refuseWhenTooLate(SandboxStore& store, std::int64_t order) {
    // States above 40, such as 50, 70 and 90, are refused; 40 and below pass.
    if (stateOf(store, order) > kLastCancellable) throw SandboxError(codes::kRefused, "订单已无法取消");
}

}  // namespace

std::vector<SandboxRoute> orderRoutes() {
    return {
        {"GET", "third_party/api/order/list",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             // Page numbers run from 1 to kLastPage. The offset is computed in 64 bits, so even
             // the last page's offset fits.
             const std::int64_t page = call.integer("page", 1, kLastPage);
             SQLite::Statement rows(call.store.db(), "SELECT id FROM orders WHERE user_id = ? ORDER BY id DESC LIMIT ? OFFSET ?");
             rows.bind(1, user);
             rows.bind(2, kPageSize);
             rows.bind(3, (page - 1) * kPageSize);
             std::vector<std::int64_t> ids;
             while (rows.executeStep()) ids.push_back(rows.getColumn(0).getInt64());
             boost::json::array orders;
             for (const auto id : ids) orders.push_back(call.store.orderSummary(id));
             return ok({{"orders", std::move(orders)}});
         }},
        {"POST", "third_party/api/order/detail",
         [](SandboxCall& call) {
             const std::int64_t order = owned(call, call.user(), call.integer("id"));
             return ok({{"order", call.store.orderDetail(order)}});
         }},
        {"POST", "third_party/api/order/refund",
         [](SandboxCall& call) {
             const std::int64_t order = owned(call, call.user(), call.integer("id"));
             const std::string reason = call.nonEmpty("reason");
             // Must run before recordState. refundFor has to read the status before it becomes 90,
             // or every reservation would count as dispatched and owe the fee.
             refuseWhenTooLate(call.store, order);
             const Refund refund = refundFor(call.store, order);
             call.store.recordState(order, kCancelled);
             // The amount recorded is the refund after any fee.
             call.store.recordRefund(order, reason, refund.fen);
             returnMoney(call.store, order, refund.fen);
             return ok({{"message", "订单已取消"}});
         }},
        {"GET", "third_party/api/order/refund/detail",
         [](SandboxCall& call) {
             const std::int64_t order = owned(call, call.user(), call.integer("id"));
             // Applies the same refusal as the cancellation, so refund terms are shown only for an
             // order that can still be cancelled.
             refuseWhenTooLate(call.store, order);
             const Refund refund = refundFor(call.store, order);
             return ok({{"order_amount_desc", "￥" + money::text(refund.paidFen)},
                        {"refund_rate", refund.rate},
                        {"order_refund_amount_desc", "￥" + money::text(refund.fen)},
                        {"reserve_refund_rule", fmt::format("技师派单前取消全额退款；派单后取消收取订单金额{}%的服务费", kFeePercent)},
                        {"reserve_refund_protocol", call.store.addresses().apiBase + "page/cms?id=25"}});
         }},
        {"GET", "third_party/api/remind/order",
         [](SandboxCall& call) {
             // Only ownership is checked; the reminder is recorded whatever the order's state.
             call.store.recordReminder(owned(call, call.user(), call.integer("orderid")));
             return ok({{"message", "已提醒技师尽快上门"}, {"show_remind", 0}});
         }},
        {"GET", "third_party/api/order/without_rating",
         [](SandboxCall& call) {
             SQLite::Statement find(call.store.db(),
                                    "SELECT id FROM orders WHERE user_id = ? AND status = ? AND rating = 0 ORDER BY id DESC LIMIT 1");
             find.bind(1, call.user());
             find.bind(2, kFinished);
             // Answers the newest finished order not yet rated, or 0 when there is none.
             return ok({{"orderid", find.executeStep() ? find.getColumn(0).getInt64() : 0}});
         }},
        {"POST", "order/comment/add",
         [](SandboxCall& call) {
             const std::int64_t order = owned(call, call.user(), call.integer("orderid"));
             const std::int64_t rating = call.integer("rating");
             // Accepts 1 to 5 stars or exactly 40 from the complaint form, so 0 and 6 are refused.
             if ((rating < 1 || rating > 5) && rating != kComplaintRating)
                 throw SandboxError(codes::kBadParameter, "参数错误: rating is neither 1 to 5 nor a complaint");
             const std::string comment = call.text("comment");
             if (comment.size() > kLargestComment) throw SandboxError(codes::kBadParameter, "参数错误: comment is too long");
             // Nothing checks for an earlier rating, so rating again overwrites the earlier
             // rating, comment and complaint.
             if (stateOf(call.store, order) != kFinished) throw SandboxError(codes::kRefused, "订单完成后才能评价");
             SQLite::Statement save(call.store.db(),
                                    "UPDATE orders SET rating = ?, comment = ?, rated = ?, complaint = ? WHERE id = ?");
             save.bind(1, rating);
             save.bind(2, comment);
             save.bind(3, call.store.now());
             save.bind(4, call.optionalText("complaint_desc").value_or(""));
             save.bind(5, order);
             save.exec();
             for (const auto& upload : call.uploads()) {
                 // rfind from position 0 tests for a prefix: comment_pic and comment_pic1 match,
                 // and other uploads are skipped.
                 if (upload.name.rfind("comment_pic", 0) != 0) continue;
                 SQLite::Statement add(call.store.db(), "INSERT INTO order_pics (order_id, name, url) VALUES (?, ?, ?)");
                 add.bind(1, order);
                 add.bind(2, "评价图片");
                 add.bind(3, call.store.saveUpload(upload));
                 add.exec();
             }
             return ok({{"message", "感谢您的评价"}});
         }},
        {"GET", "order/share/success",
         [](SandboxCall& call) {
             call.user();
             // Requires the field but stores nothing; the answer is a plain ok.
             call.nonEmpty("order_numb");
             return ok();
         }},
    };
}

}  // namespace sandbox
