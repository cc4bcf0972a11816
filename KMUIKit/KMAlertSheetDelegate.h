#pragma once

class KMAlertSheetView;

// Told which row of an option sheet was pressed: rows are numbered 1 to n in the order they
// were added, and the sheet's own "取消" is 0.
class KMAlertSheetDelegate {
public:
    virtual ~KMAlertSheetDelegate() = default;
    virtual void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) = 0;
};

// Optional addition to KMAlertSheetDelegate: told when the small button of a row is pressed,
// with the row's number. A delegate without it ignores those presses.
class KMAlertSheetSubButtonDelegate {
public:
    virtual ~KMAlertSheetSubButtonDelegate() = default;
    virtual void alertSheetClickedSubButtonAtIndex(KMAlertSheetView& sheet, long rowNumber) = 0;
};
