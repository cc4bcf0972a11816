#include "chat/KMCSContactViewController.h"

#include "platform/ui/Make.h"

std::shared_ptr<KMCSContactViewController> KMCSContactViewController::initWithGroupId(std::string groupId,
                                                                                      std::int32_t convStatus) {
    return ui::make<KMCSContactViewController>(std::move(groupId), convStatus);
}

void KMCSContactViewController::setInitData(const boost::json::object& /*data*/) {}

void KMCSContactViewController::updateConvStatus(std::int32_t status) {
    setTitle(status == 2 ? "人工客服" : "小洁客服");
    convStatus_ = status;
}

void KMCSContactViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    updateConvStatus(convStatus_);
}
