#include "startup/display_session.h"

#include <gtest/gtest.h>

namespace vorel {
namespace {

struct ServerCase {
    const char* name;
    XServerFacts facts;
    bool xwayland;
};

class XWaylandTable : public ::testing::TestWithParam<ServerCase> {};

TEST_P(XWaylandTable, JudgesTheServer) {
    EXPECT_EQ(isXWayland(GetParam().facts), GetParam().xwayland);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, XWaylandTable,
    ::testing::Values(
        // XWayland 22.1: no extension, outputs named after it, one per Wayland output.
        ServerCase{"XWayland22Outputs", {false, {"XWAYLAND0", "XWAYLAND1"}}, true},
        // Newer XWayland says so with an extension too, whatever its outputs are called.
        ServerCase{"ExtensionAlone", {true, {}}, true},
        ServerCase{"ExtensionAndOutputs", {true, {"XWAYLAND3"}}, true},
        // Xorg and Xvfb: real connector names, or none at all.
        ServerCase{"XorgConnectors", {false, {"eDP-1", "HDMI-1", "DP-2"}}, false},
        ServerCase{"XvfbScreen", {false, {"screen"}}, false},
        ServerCase{"NoRandR", {false, {}}, false},
        // The name must start the output's name, in XWayland's own capitals.
        ServerCase{"NameInside", {false, {"DP-XWAYLAND"}}, false},
        ServerCase{"LowerCase", {false, {"xwayland0"}}, false},
        // One XWayland output among others still means the server is XWayland.
        ServerCase{"OneAmongOthers", {false, {"VGA-0", "XWAYLAND2"}}, true}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

TEST(WaylandSocketPath, FollowsLibwaylandsLookUp) {
    EXPECT_EQ(waylandSocketPath("wayland-1", "/run/user/1000"), "/run/user/1000/wayland-1");
    EXPECT_EQ(waylandSocketPath("wayland-1", "/run/user/1000/"), "/run/user/1000/wayland-1");
    EXPECT_EQ(waylandSocketPath("/tmp/nested/wayland-9", "/run/user/1000"),
              "/tmp/nested/wayland-9");
    EXPECT_EQ(waylandSocketPath("/tmp/nested/wayland-9", ""), "/tmp/nested/wayland-9");
    // Nothing named, or a relative name with no folder to find it in.
    EXPECT_EQ(waylandSocketPath("", "/run/user/1000"), "");
    EXPECT_EQ(waylandSocketPath("wayland-1", ""), "");
}

TEST(WaylandRefusal, SaysWhatWhyAndWhatInstead) {
    for (const char* display : {"", "wayland-1"}) {
        const std::string text = waylandRefusal(display);
        SCOPED_TRACE(text);
        EXPECT_NE(text.find("Wayland session"), std::string::npos);
        EXPECT_NE(text.find("neither see the desktop nor hold the keyboard"), std::string::npos);
        EXPECT_NE(text.find("nothing was started"), std::string::npos);
        EXPECT_NE(text.find("compositor's own lock screen"), std::string::npos);
        EXPECT_NE(text.find("GNOME's and KDE's"), std::string::npos);
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
    }
    EXPECT_NE(waylandRefusal("wayland-1").find("Wayland display wayland-1"), std::string::npos);
    EXPECT_EQ(waylandRefusal("").find("Wayland display"), std::string::npos);
}

}  // namespace
}  // namespace vorel
