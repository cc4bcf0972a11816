#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMKit/KMVasItem.h"
#include "KMUIKit/KMAlertSheetDelegate.h"
#include "KMUIKit/SheetViewItem1.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

// The bottom option sheet: a dimmed layer over a view with a panel that slides up holding an
// optional title row, the option rows in the order added and, apart from them, "取消". Rows
// are numbered 1 to n in the order added, "取消" is 0; the choice goes to the delegate, which
// the sheet keeps alive for as long as the sheet lives. The selection outlives hiding.
class KMAlertSheetView : public ui::View {
public:
    static std::shared_ptr<KMAlertSheetView> create();
    static std::shared_ptr<KMAlertSheetView> create(std::shared_ptr<KMAlertSheetDelegate> delegate);

    std::shared_ptr<KMAlertSheetDelegate> delegate;
    bool autoHidden = true;   // closes by itself after a row is chosen
    // [0] "取消", [last] the title row, between them the rows, the most recently added first.
    std::vector<std::shared_ptr<ui::Control>> buttonArray;
    std::shared_ptr<ui::View> contentView;   // the panel
    std::vector<std::shared_ptr<KMVasItem>> varArray;
    std::shared_ptr<ui::Control> prevItem;   // the selected row

    // No title (nullopt) leaves the title row out of the layout.
    void setTitleText(std::optional<std::string> title);

    void addButtonWithText(const std::string& text);                              // a text row
    void addButtonWithText(const std::string& text, const std::string& detailText);   // a radio row
    // A radio row; the badge shows the image, hidden without one.
    void addButtonWithImage(ui::ImagePtr image, const std::string& text, const std::string& detailText);
    // A radio row whose badge shows the named asset; the badge keeps its place (the text beside
    // it) even when the manifest has no picture of that name.
    void addButtonWithImage(const std::string& imageName, const std::string& text, const std::string& detailText);
    // A radio row with an underlined button titled `buttonText` at its end; the button's
    // presses go to the delegate's sub-button call when it has one.
    void addButtonWithTextButtonText(const std::string& text, const std::string& buttonText);
    // One sub-button row per service item ("服务介绍"), the item with `vasId` selected, and the
    // title "选择服务类型".
    void addReserveButtonWith(std::vector<std::shared_ptr<KMVasItem>> items, const std::optional<std::string>& vasId);

    void showInView(const std::shared_ptr<ui::View>& view);
    void hide();

    // The service item of the selected row, nullptr when there is none.
    std::shared_ptr<KMVasItem> getSelectedObject() const;
    // The selected row's number, -1 when no row was ever selected.
    long getCurrentSelectedIndex() const;
    // Selects the row with that number; numbers of no row are ignored.
    void setCurrentSelectIndex(long rowNumber);

    std::size_t rowCount() const { return buttonArray.size() - 2; }

protected:
    KMAlertSheetView() = default;
    void init() override;

private:
    void addRow(const std::shared_ptr<ui::Control>& row);
    std::shared_ptr<ui::Control> rowWithNumber(long rowNumber) const;
    void rowPressed(ui::Control& row);
    void cancelPressed();
    void subButtonPressed(long rowNumber);

    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<SheetViewItem1> titleItem_;
    std::optional<std::string> titleText_;
};
