#pragma once

#include <string>
#include <vector>

// The addresses of the service's web pages. Pages under the start-up configuration's
// "h5_base_url" are chosen by the fragment "act=<page>" followed by "km=1" (a request from the
// application) and "&"-separated parameters; the help and agreement pages live on the API
// host. Values are percent-encoded; a base that is no address gives an empty address.
namespace KMPageAddress {

std::string orderList();
std::string wallet();
std::string myCars();
// The message page, told which messages have been read (ids joined by ",").
std::string messages(const std::vector<std::string>& readMessageIds);
std::string orderComment(const std::string& orderId);
std::string couponPurchase();
std::string cashPurchase();
// The base page itself with "km=1" added to its query (preloaded by the home screen).
std::string basePage();

std::string faq();                // the help page on the API host
std::string serviceAgreement();   // the service agreement on the API host

}  // namespace KMPageAddress
