/*
 * Runs the opening of the help page against a temporary program folder, with a recording browser
 * launcher and a fake toolkit in place of the real ones. A page that exists ends up as a file
 * address in the opened list; a missing page or a failing launcher ends up as one dialog in the
 * toolkit's calls. The tests check both lists, to see that only the intended path was taken.
 * Target resolution is also tested directly, and the last test goes through the host object.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "base/PathText.h"
#include "desktop/BrowserLauncher.h"
#include "desktop/DesktopTestHost.h"
#include "desktop/HelpPage.h"
#include "support/FakeToolkit.h"
#include "ui/Toolkit.h"

namespace sharpener::testing {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string> TEXTS{
    {"help_open_failed_title", "Hilfe nicht geöffnet"},
    {"help_open_failed_message", "Fehler: {error}"},
    {"help_target_open_failed_message", "Kann {target} nicht öffnen"},
};

// Returns an unknown key unchanged, so a missing translation would be visible in the checked text.
std::string lookup(const std::string& key) {
    auto it = TEXTS.find(key);
    return it != TEXTS.end() ? it->second : key;
}

class HelpPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        // The blank in the folder name is deliberate: it makes the percent-encoding matter in the
        // expected address.
        program = fs::path(temp.path().toStdString()) / "program folder";
        fs::create_directories(program);
        toolkitFake = std::make_shared<FakeToolkit>();
        setToolkit(toolkitFake);
        setBrowserLauncher([this](const std::string& address) {
            // Recorded before the launcher fails, so failed attempts are listed too.
            opened.push_back(address);
            if (launcherThrows) throw std::runtime_error("no browser");
            return launcherSucceeds;
        });
    }
    // The launcher captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override { setBrowserLauncher(nullptr); }

    void writePage(const std::string& name) { std::ofstream(program / name) << "<html></html>"; }
    std::string expectedUri(const std::string& name) const {
        // The blank of the folder name is percent-encoded, as in any file URI.
        std::string text = utf8FromPath(fs::weakly_canonical(program / name));
        std::string uri = "file://";
        // Encodes blanks only, so the path of the temporary folder must not contain other
        // characters that need encoding.
        for (char c : text) uri += c == ' ' ? std::string("%20") : std::string(1, c);
        return uri;
    }

    QTemporaryDir temp;
    fs::path program;
    std::shared_ptr<FakeToolkit> toolkitFake;
    std::vector<std::string> opened;
    bool launcherSucceeds = true;
    bool launcherThrows = false;
};

TEST_F(HelpPageTest, OpensTheFileUriOfTheLanguagePage) {
    writePage("fr.html");
    _open_help_page(nullptr, "FR", lookup, program);
    EXPECT_EQ(opened, (std::vector<std::string>{expectedUri("fr.html")}));
    EXPECT_TRUE(toolkitFake->calls.empty());
}

TEST_F(HelpPageTest, MissingPageNamesTheAbsolutePathWhereItWasExpected) {
    QWidget parent;
    // No page was written, so the launcher must not be reached and the dialog must belong to the
    // given parent.
    _open_help_page(&parent, "DE", lookup, program);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(toolkitFake->calls.size(), 1u);
    const auto& box = toolkitFake->calls[0];
    EXPECT_EQ(box.kind, "error");
    EXPECT_EQ(box.parent, &parent);
    EXPECT_EQ(box.title, "Hilfe nicht geöffnet");
    EXPECT_EQ(box.message, "Fehler: Die lokale Hilfedatei wurde nicht gefunden:\n" +
                               utf8FromPath(fs::weakly_canonical(program / "de.html")));
}

TEST_F(HelpPageTest, LauncherThatCannotOpenNamesTheTarget) {
    writePage("en.html");
    // Returning false carries no reason, so the message names the target; the next test throws
    // instead, and its text fills {error}.
    launcherSucceeds = false;
    _open_help_page(nullptr, "EN", lookup, program);
    ASSERT_EQ(toolkitFake->calls.size(), 1u);
    EXPECT_EQ(toolkitFake->calls[0].title, "Hilfe nicht geöffnet");
    EXPECT_EQ(toolkitFake->calls[0].message,
              "Kann " + utf8FromPath(fs::weakly_canonical(program / "en.html")) + " nicht öffnen");
}

TEST_F(HelpPageTest, LauncherThatFailsGivesTheFailureText) {
    writePage("it.html");
    launcherThrows = true;
    _open_help_page(nullptr, "IT", lookup, program);
    ASSERT_EQ(toolkitFake->calls.size(), 1u);
    EXPECT_EQ(toolkitFake->calls[0].message, "Fehler: no browser");
}

TEST_F(HelpPageTest, LinksInTheProgramFolderAreResolved) {
    writePage("es.html");
    // The page is written through the real folder but requested through the link; the expected
    // address holds the real path.
    const fs::path link = fs::path(temp.path().toStdString()) / "link";
    fs::create_directory_symlink(program, link);
    _open_help_page(nullptr, "ES", lookup, link);
    EXPECT_EQ(opened, (std::vector<std::string>{expectedUri("es.html")}));
}

TEST_F(HelpPageTest, TargetsOfEachLanguageWithEnglishAsFallback) {
    EXPECT_EQ(_help_target_text("DE"), "de.html");
    EXPECT_EQ(_help_target_text("IT"), "it.html");
    // An unknown language code falls back to the English page.
    EXPECT_EQ(_help_target_text("XX"), "en.html");
}

TEST_F(HelpPageTest, WebAddressesStayAsTheyAre) {
    // The upper-case scheme has to be recognised as well, and neither spelling may be rewritten
    // into a file path.
    for (const std::string address : {"https://example.org/help", "HTTP://example.org/Hilfe"}) {
        const HelpTarget target = _resolve_help_target(address, program);
        EXPECT_EQ(target.address, address);
        EXPECT_EQ(target.shown, address);
    }
}

TEST_F(HelpPageTest, HostOpensThePageOfItsCurrentLanguageWithTheRootAsParent) {
    DesktopTestHost host;
    host.programFolder = program;
    host.current_language = "FR";
    host.open_help_page();
    ASSERT_EQ(toolkitFake->calls.size(), 1u);  // no fr.html yet
    EXPECT_EQ(toolkitFake->calls[0].parent, host.root.get());
    // The title is the bare key, since this dialog gets its texts from the host's own translation
    // and not from lookup.
    EXPECT_EQ(toolkitFake->calls[0].title, "help_open_failed_title");

    // The earlier miss must not be remembered: the folder is looked at again on the second call.
    writePage("fr.html");  // found by the next click
    host.open_help_page();
    EXPECT_EQ(opened, (std::vector<std::string>{expectedUri("fr.html")}));
}

}  // namespace
}  // namespace sharpener::testing
