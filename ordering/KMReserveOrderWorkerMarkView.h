#pragma once

#include <memory>

#include "KMUIKit/KMActionView.h"
#include "platform/ui/View.h"

// The lower section of the reservation page: the staff referral code and the remark (rows
// whose title place the page fills with a text input) and the agreement row, whose picture
// is the check mark and whose underlined green title links to the agreement. The agreement
// starts accepted (the row selected).
class KMReserveOrderWorkerMarkView : public ui::View {
public:
    static std::shared_ptr<KMReserveOrderWorkerMarkView> create(const ui::Rect& frame);

    static constexpr double kRowHeight = 45;
    static constexpr const char* kAgreementText = "我已阅读并同意服务预约协议";

    std::shared_ptr<KMActionView> reserveWorkerView;
    std::shared_ptr<KMActionView> reserveMarkView;
    std::shared_ptr<KMActionView> reserveAgreementView;

protected:
    explicit KMReserveOrderWorkerMarkView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;
};
