#pragma once

#include <memory>

#include "account/KMCarMakerEntry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// One tile of the popular-brand grid: the brand's logo over its name.
class KMCarView : public ui::View {
public:
    static std::shared_ptr<KMCarView> create(const ui::Rect& frame, const KMCarMakerEntry& entry);

    std::shared_ptr<ui::ImageView> carLogoImageView;
    std::shared_ptr<ui::Label> carNameLabel;

    void layoutSubviews() override;

protected:
    KMCarView(const ui::Rect& frame, KMCarMakerEntry entry) : ui::View(frame), entry_(std::move(entry)) {}
    void init() override;

private:
    KMCarMakerEntry entry_;
};
