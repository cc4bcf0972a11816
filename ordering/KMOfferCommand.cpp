/*
 * Builds the command for an offer line: the offer address, with the car id appended as a query
 * parameter.
 */
#include "ordering/KMOfferCommand.h"

#include <boost/url/param.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

std::optional<std::string> KMOfferCommand(const std::optional<std::string>& recommendUrl,
                                          const std::optional<std::string>& carId) {
    // A missing or empty address, or one that does not parse, gives no command.
    if (!recommendUrl || recommendUrl->empty()) return std::nullopt;
    auto parsed = boost::urls::parse_uri_reference(*recommendUrl);
    if (!parsed) return std::nullopt;
    boost::urls::url command(*parsed);
    // Existing parameters are kept. "a?x=1" with car "7" becomes "a?x=1&carid=7".
    if (carId) command.params().append(boost::urls::param("carid", *carId));
    return std::string(command.buffer());
}
