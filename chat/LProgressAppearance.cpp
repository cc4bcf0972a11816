/*
 * Provides the lazily made shared appearance and derives the indicator colours from a scheme
 * colour.
 */
#include "chat/LProgressAppearance.h"

#include "platform/base/SharedInstance.h"

std::shared_ptr<LProgressAppearance> LProgressAppearance::sharedProgressAppearance()
{
    static base::SharedInstance<LProgressAppearance> shared([] { return std::make_shared<LProgressAppearance>(); });
    return shared.get();
}

void LProgressAppearance::setSchemeColor(const ui::Color& color)
{
    schemeColor_ = color;
    // Each call overwrites colours set directly, and a half-transparent scheme colour still gives
    // opaque progress and text.
    progressTintColor = color.withAlpha(1);
    backgroundTintColor = color.withAlpha(0.1);
    percentageTextColor = color.withAlpha(1);
}
