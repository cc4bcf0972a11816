// How the sandbox serves: alone on its port, every picture address it hands out answering with
// the picture, and every answer a request can get listed in docs/sandbox.md.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "sandbox/SandboxError.h"
#include "tests/sandbox/SandboxClient.h"
#include "tests/sandbox/SandboxFixture.h"
#include "tests/support/Pictures.h"

namespace sandboxtest {
namespace {

using SandboxServingTest = SandboxFixture;

// A listening socket on a free loopback port that lets others share the port (SO_REUSEPORT),
// as some servers do; closed with the holder.
class SharingListener {
public:
    // Both reuse options are set before `bind`, so other sockets may share the port. The zeroed
    // address has port 0, so `bind` takes a free port, and `getsockname` reads that port back.
    SharingListener() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        const int yes = 1;
        ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        ::setsockopt(socket_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // A failed bind, listen or name lookup is recorded with `ADD_FAILURE`, so the test goes on
        // running.
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(socket_, 4) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no listening socket";
        port = ntohs(address.sin_port);
    }
    // Closing the socket frees the port, which the test relies on once the holder's scope ends.
    ~SharingListener() { ::close(socket_); }
    // Copying is deleted so the socket is closed only once.
    SharingListener(const SharingListener&) = delete;
    SharingListener& operator=(const SharingListener&) = delete;

    int port = 0;

private:
    int socket_;
};

// A port must be refused both when another sandbox holds it and when a listener that allows
// sharing holds it; once freed, the port must start a sandbox.
TEST_F(SandboxServingTest, APortThatIsTakenIsRefusedWhoeverHoldsIt) {
    ASSERT_TRUE(server);
    auto second = options();
    second.port = server->port();
    std::string error;
    EXPECT_FALSE(sandbox::SandboxServer::start(second, &error)) << "a second sandbox on the first one's port";
    EXPECT_NE(error.find("the port is taken"), std::string::npos) << error;

    auto beside = options();
    {
        SharingListener holder;
        beside.port = holder.port;
        error.clear();
        EXPECT_FALSE(sandbox::SandboxServer::start(beside, &error)) << "a port held by a program that shares it";
        EXPECT_NE(error.find("the port is taken"), std::string::npos) << error;
    }
    // After the holder is closed, the same options must start a sandbox on exactly that port.
    const auto freed = sandbox::SandboxServer::start(beside, &error);
    ASSERT_TRUE(freed) << "the port is free again: " << error;
    EXPECT_EQ(freed->port(), beside.port);
}

// Every text in the value that is an address of a picture (.png or .jpg).
void collectPictures(const boost::json::value& value, std::set<std::string>& pictures) {
    // Only strings longer than four characters that end exactly in ".png" or ".jpg" count, with
    // case mattering; "x.jpeg" is not collected. Objects and arrays are walked recursively, and
    // the set keeps each address once.
    if (const auto* text = value.if_string()) {
        const std::string address(*text);
        for (const char* extension : {".png", ".jpg"})
            if (address.size() > 4 && address.compare(address.size() - 4, 4, extension) == 0) pictures.insert(address);
    } else if (const auto* object = value.if_object()) {
        for (const auto& member : *object) collectPictures(member.value(), pictures);
    } else if (const auto* array = value.if_array()) {
        for (const auto& element : *array) collectPictures(element, pictures);
    }
}

// A 16 by 16 block picture is encoded as a JPEG carrying EXIF orientation 1.
std::string carPhoto() { return testsupport::jpegWithExifOrientation(*testsupport::blockPicture(16, 16, 8), 1, false); }

TEST_F(SandboxServingTest, EveryPictureAddressItHandsOutServesThePicture) {
    ASSERT_TRUE(server);
    SandboxClient client(*server);
    client.logIn(kMobile);
    // Each part is name, value, filename and content type; only `pic` is sent as a file.
    client.postJSON("/slapi/third_party/api/car/save", {{"id", "-1", "", ""},
                                                        {"carmodelid", "301", "", ""},
                                                        {"color", "黑色", "", ""},
                                                        {"plate", "沪E11111", "", ""},
                                                        {"withname", "0", "", ""},
                                                        {"pic", carPhoto(), "car.jpg", "image/jpeg"}});
    const std::string position[] = {std::to_string(kCityLat), std::to_string(kCityLon)};
    const boost::json::object answers[] = {
        client.getJSON("/slapi/app/first_jump_page"),
        client.getJSON("/slapi/app/app_message"),
        client.getJSON("/slapi/third_party/api/car/models"),
        client.getJSON("/slapi/third_party/api/user/marketing", {{"page", "1"}, {"lat", position[0]}, {"lon", position[1]}}),
        client.getJSON("/slapi/third_party/api/car/list", {{"order", "0"}}),
    };
    std::set<std::string> pictures;
    for (const auto& answer : answers) collectPictures(answer, pictures);
    // The set counts the same address only once, so a banner picture that the offer repeats is one
    // of the four.
    EXPECT_EQ(pictures.size(), 4u) << "the start-up picture, the banner (the offer's too), the brand logo and the car's";
    for (const auto& address : pictures) {
        SCOPED_TRACE(address);
        ASSERT_EQ(address.rfind(server->origin(), 0), 0u) << "on the sandbox's own host";
        // The origin ends in "/": the path keeps it.
        const auto served = client.get(address.substr(server->origin().size() - 1));
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200) << served->body;
        // The body's leading bytes decide PNG or JPEG, and the Content-Type header must agree with
        // that choice.
        const bool png = served->body.rfind("\x89PNG", 0) == 0;
        const bool jpeg = served->body.rfind("\xFF\xD8\xFF", 0) == 0;
        EXPECT_TRUE(png || jpeg) << "a picture's bytes";
        EXPECT_EQ(served->get_header_value("Content-Type"), png ? "image/png" : "image/jpeg");
    }
}

// The section of docs/sandbox.md with the given heading, up to the next one.
std::string docsSection(const std::string& heading) {
    // The file is read from the folder given by `KM_DOCS_DIR`. A missing file leaves the text
    // empty, so the function returns empty.
    std::ifstream file(std::string(KM_DOCS_DIR) + "/sandbox.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    // The heading must stand on its own line after a newline, so a heading on the file's very
    // first line is not found.
    const std::size_t start = all.find("\n## " + heading + "\n");
    if (start == std::string::npos) return {};
    // With no later heading, `find` gives `npos`, and the section runs to the end of the file. The
    // returned text starts with the heading's own line.
    return all.substr(start, all.find("\n## ", start + 1) - start);
}

TEST_F(SandboxServingTest, TheChecksTableListsEveryAnswerARequestCanGet) {
    namespace codes = sandbox::codes;
    const std::string checks = docsSection("Checks");
    ASSERT_FALSE(checks.empty());
    // Each sandbox error code must appear as a table cell written "| code |".
    for (const std::int64_t code : {codes::kBadKey, codes::kBadParameter, codes::kNotFound, codes::kWrongMethod, codes::kTooLarge,
                                    codes::kInternal, codes::kNotLoggedIn, codes::kWrongCode, codes::kCodeAlreadySent, codes::kRefused})
        EXPECT_NE(checks.find("| " + std::to_string(code) + " |"), std::string::npos) << code << " has its row";
    // The statuses the sandbox answers with, and those httplib answers for it.
    for (const int status : {200, 400, 404, 405, 413, 414, 416, 500})
        EXPECT_NE(checks.find("| " + std::to_string(status) + " |"), std::string::npos) << "HTTP " << status << " has its row";
}

}  // namespace
}  // namespace sandboxtest
