#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/AGViewControllerManager.h"
#include "KMUIKit/KMAlertSheetDelegate.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "account/KMAddUserCarDelegate.h"
#include "account/SelectCarMakerDicDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

class KMUserCarModel;
class KMUserProfileModel;

// The car form: registers a new car (add mode, `carid` below 1) or shows, changes and deletes
// one of the user's cars (edit mode, loaded from the server first). The mode is fixed when the
// view loads. While the profile has no name, an owner section (name, title, age group) is sent
// with a new car. Every success pops the form; only an addition is reported, to the delegate.
class KMAddUserCarViewController : public KMBaseViewController,
                                  public ui::TextFieldDelegate,
                                  public KMAlertSheetDelegate,
                                  public KMAlertViewDelegate,
                                  public SelectCarMakerDicDelegate {
public:
    static std::shared_ptr<KMAddUserCarViewController> create(std::int32_t carid = -1,
                                                             std::weak_ptr<KMAddUserCarDelegate> delegate = {});
    ~KMAddUserCarViewController() override;

    // Opened by page name from web pages.
    static std::string viewControllerIdentify() { return "car_edit"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    // The page data's "id" (a number or numeric text that fits 32 bits) becomes `carid`;
    // anything else opens add mode.
    void setInitData(const boost::json::object& data) override;

    std::int32_t carid = 0;   // below 1: add mode
    std::weak_ptr<KMAddUserCarDelegate> delegate;
    ui::ImagePtr carImage;    // the photo taken or picked here; never one from the server

    // The form.
    std::shared_ptr<ui::ScrollView> bgScrollView;
    std::shared_ptr<ui::ImageView> carImageView;
    std::shared_ptr<ui::Button> addCarImage;
    std::shared_ptr<ui::TextField> carPlateField;
    std::shared_ptr<ui::Button> carSelectBrand;
    std::shared_ptr<ui::Label> carMakerLable;
    std::shared_ptr<ui::TextField> carColorField;
    std::shared_ptr<ui::View> userInformationView;
    std::shared_ptr<ui::TextField> userName;
    std::shared_ptr<ui::Label> userGender;
    std::shared_ptr<ui::Label> userAge;
    std::shared_ptr<ui::Button> userGenderRow;
    std::shared_ptr<ui::Button> userAgeRow;
    std::shared_ptr<ui::Button> addCarBtn;
    std::shared_ptr<ui::Button> addCarBtnIn;   // the add button inside the form on short screens
    std::shared_ptr<ui::Button> doneBtn;
    std::shared_ptr<ui::Button> deleteCarBtn;
    std::shared_ptr<ui::Button> backgroundBtn;
    std::shared_ptr<ui::Label> carInforTitle, carNumLabel, carBrandLabel, carColorLabel;
    std::shared_ptr<ui::Label> userInforLabel, userNameLabel, userGenderLabel, userAgeLabel;

    // Actions of the form's controls. (The title and age rows' actions carry "Action" and
    // "Select" so as not to clash with the labels of the same name.)
    void addCarAction();
    void addCarInAction();
    void doneAction();
    void deleteCarAction();
    void selectCarBrand();
    void selectCarImgAction();
    void userGenderAction();
    void userAgeSelect();
    void backgroundBtnAction();

    // Shows a photo fitted into kPhotoBoxWidth × kPhotoBoxHeight around the photo view's
    // centre, keeping its proportions; a photo without an area keeps what is shown.
    void showCarPhoto(const ui::ImagePtr& image);

    static constexpr double kPhotoBoxWidth = 300;
    static constexpr double kPhotoBoxHeight = 105;
    static constexpr double kShortScreenHeight = 480;
    static constexpr double kShortScreenContentHeight = 519;
    static constexpr double kNoticeDelay = 0.1;
    static constexpr double kMoveDuration = 0.3;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "KMAddUserCarViewController"; }

    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    void didSelectedCarMaker(const std::string& carMaker, const std::string& dic, const std::string& modelId) override;

protected:
    KMAddUserCarViewController() = default;
    void loadView() override;

private:
    bool isAddMode() const { return carid < 1; }
    bool profileHasName() const;
    void buildInterface();
    void applyStyles();
    void showAvaliableView();
    void loadCarDetail();
    void loadCarInforViewData();
    void takeImage(bool fromCamera);
    void showOptionSheet(int tag, std::initializer_list<const char*> rows);
    // The message of the first of the first `count` checks that fails, none when all pass.
    std::optional<std::string> firstMissing(int count) const;
    // car/save of a new car, with or without the owner data.
    void saveNewCar(bool withName);
    void saveChanges();
    // Sends the form; a car id below 1 adds a new car and reports the addition to the delegate.
    void saveCar(std::int32_t savedCarId, bool withName);
    void deleteCar();
    // Runs after a success: pops the form when it is still the top of its stack.
    void close();
    double editingMove(const ui::TextField& field) const;
    void moveForm(double by);

    std::shared_ptr<KMUserProfileModel> _model;
    std::shared_ptr<KMUserCarModel> _carModel;
    long _gender = -1;   // 1 "先生", 0 "女士"
    std::string _ageGroup;
    bool _isFirstLoad = true;
    std::shared_ptr<AGViewControllerManager> _manager;
};
