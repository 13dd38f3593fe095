/*
 * Drives an update manager against a small local HTTP server and checks what comes back through
 * three channels: the update state value, the error stream and the settings file on disk. A check
 * runs on a worker, and its result is applied once messages are pumped, so a test starts a check,
 * pumps until the state leaves 0 or a line is printed, then reads the results. State 0 means no
 * result, 1 that the served text equals the running version, 2 that it is some other text. A
 * failed check leaves the state at 0 and prints a diagnostic.
 */
#include "QMSettings.h"
#include "QMUpdateManager.h"
#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/StderrCapture.h"
#include "support/TemporaryFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

using namespace orvani::test;

namespace
{
#if JUCE_WINDOWS
constexpr const char* ownKey = "win";
#elif JUCE_MAC
constexpr const char* ownKey = "mac";
#else
constexpr const char* ownKey = "linux";
#endif

// Builds a version document in which the running system's member holds one text and the two other
// systems share another. On Linux, document("1.1.0", "1.0.1") gives 1.0.1 for win and mac and
// 1.1.0 for linux. The texts go in unescaped, so a quote or backslash in them would change the
// JSON.
std::string document(const std::string& own, const std::string& others)
{
    std::string json = "{";
    // The key must be a std::string: comparing two plain char pointers with == would compare
    // addresses instead of text.
    for (const std::string key : {"win", "mac", "linux"})
        json += "\"" + key + "\": \"" + (key == ownKey ? own : others) + "\", ";
    // The closing member takes no comma, which makes the trailing comma left by the loop valid.
    json += "\"other\": \"0.0.1\"}";
    return json;
}

// GoogleTest builds a new fixture for each test, so folder, settings and manager start fresh,
// while the JUCE initialiser is shared by the whole suite.
class UpdateCheck : public testing::Test
{
protected:
    // The manager already exists when this body runs, because member initialisers come first. The
    // settings still get their folder before a test can start a check.
    UpdateCheck() { settings.setStorageParameters(orvani::settingsOptions(folder.get())); }

    static void SetUpTestSuite() { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { gui.reset(); }

    // Starts a check against the given server address and waits for its outcome: the update state
    // changing on the message thread, or a line on the error stream.
    void check(const std::string& serverAddress)
    {
        // Shares the manager's value source. After the manager is replaced this has to be
        // repeated, or the state would still show the old manager's result.
        state.referTo(manager->getUpdateState());
        const auto url = juce::URL(juce::String(serverAddress)).getChildURL("ORVANIcurrentVersion.json");
        manager->checkForUpdates(url);
        // No messages have been pumped since the call, so even an answer that came at once cannot
        // have been applied yet.
        EXPECT_EQ(static_cast<int>(state.getValue()), 0);
        // The captured text accumulates over a test. After a failed check its line would end this
        // wait at once, so a second call in the same test only waits properly if nothing was
        // printed before. A failing ASSERT leaves this helper, not the calling test.
        ASSERT_TRUE(pumpMessagesUntil(
            [&] {
                return static_cast<int>(state.getValue()) != 0 ||
                       stderrText.text().find('\n') != std::string::npos;
            }));
        // Anything else that was going to arrive arrives now.
        pumpMessagesFor(50);
    }

    int stateNow() const { return static_cast<int>(state.getValue()); }

    // Reads through a new PropertiesFile, so a value that is set in memory but not yet saved does
    // not show. The fallback text tells a missing key from a stored "0".
    juce::String flagOnDisk() const
    {
        const auto options = orvani::settingsOptions(folder.get());
        return juce::PropertiesFile(options.getDefaultFile(), options)
            .getValue(orvani::settingsKeys::notificationMenuShow, "<absent>");
    }

    // Writes behind the back of any settings object that has already loaded the file, so call it
    // before creating the one that should see the flag.
    void storeFlag(const juce::String& text) const
    {
        const auto options = orvani::settingsOptions(folder.get());
        juce::PropertiesFile file(options.getDefaultFile(), options);
        file.setValue(orvani::settingsKeys::notificationMenuShow, text);
        ASSERT_TRUE(file.save());
    }

    static std::string quotedUrl(const std::string& serverAddress)
    {
        return "\"" + serverAddress + "/ORVANIcurrentVersion.json\"";
    }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    TemporaryFolder folder;
    juce::ApplicationProperties settings;
    StderrCapture stderrText;
    juce::Value state;
    // Declared last so that it is destroyed first, while the settings it was given, the error
    // capture and the folder still exist.
    std::unique_ptr<QMUpdateManager> manager = std::make_unique<QMUpdateManager>(settings);
};
} // namespace

TEST_F(UpdateCheck, AnswersFromTheServer)
{
    struct Case
    {
        std::string body;
        int state;
        const char* version; // the latest version kept, or the diagnostic's tail
    };
    const auto propertyMissing = std::string("checkForUpdates: property \"") + ownKey + "\" not found\n";
    const Case cases[] = {
        {document("1.0.1", "1.0.1"), 1, "1.0.1"},
        // Only the running system's member counts.
        {document("1.0.1", "9.9.9"), 1, "1.0.1"},
        {document("1.1.0", "1.0.1"), 2, "1.1.0"},
        // Any other text is an update, older versions included.
        {document("1.0.0", "1.0.1"), 2, "1.0.0"},
        {document("1.0.1 ", "1.0.1"), 2, "1.0.1 "},
        // A number is taken in its text form.
        {std::string("{\"") + ownKey + "\": 2}", 2, "2"},
        {"{\"other\": \"1.0.1\"}", 0, ""},
        {document("", "1.0.1"), 0, ""},
        {"[\"1.0.1\"]", 0, ""},
        {"up to date", 0, ""},
        {"1.0.1", 0, ""},
    };
    // Paired with the cases by index. An object without a usable member for this system is
    // reported as a missing property; an array or plain text is reported as no object.
    const std::string diagnostics[] = {
        "",
        "",
        "",
        "",
        "",
        "",
        propertyMissing,
        propertyMissing,
        "checkForUpdates: Did not receive an object\n",
        "checkForUpdates: Did not receive an object\n",
        "checkForUpdates: Did not receive an object\n",
    };
    static_assert(std::size(cases) == std::size(diagnostics));

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.body);
        StderrCapture captured;
        LocalHttpServer server(LocalHttpServer::ok(c.body));
        // A new manager for each row, because a failed check keeps its worker and the next check
        // on the same manager would be skipped.
        manager = std::make_unique<QMUpdateManager>(settings);
        state.referTo(manager->getUpdateState());
        // The fixture's check() is not used here, since it watches stderrText and not this row's
        // own capture.
        manager->checkForUpdates(
            juce::URL(juce::String(server.address())).getChildURL("ORVANIcurrentVersion.json"));
        ASSERT_TRUE(pumpMessagesUntil(
            [&] { return stateNow() != 0 || captured.text().find('\n') != std::string::npos; }));
        pumpMessagesFor(50);

        EXPECT_EQ(stateNow(), c.state);
        EXPECT_EQ(manager->getLatestVersion(), juce::String(c.version));
        EXPECT_EQ(captured.text(), diagnostics[i]);
        // Must be an ASSERT, as the next line indexes the first request.
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0], "GET /ORVANIcurrentVersion.json HTTP/1.1");
        // Ends the manager while this row's server and capture are still alive; both go at the end
        // of the loop body.
        manager.reset();
    }
}

TEST_F(UpdateCheck, EmptyBody)
{
    LocalHttpServer server(LocalHttpServer::ok(""));
    check(server.address());
    EXPECT_EQ(stateNow(), 0);
    EXPECT_EQ(stderrText.text(),
              "checkForUpdates: Unable to read text stream from URL " + quotedUrl(server.address()) + "\n");
    // A failed check does not touch the flag: the key is absent, not "0".
    EXPECT_EQ(flagOnDisk(), "<absent>");
}

TEST_F(UpdateCheck, AnswersUnsafeToParseOrTooLongAreNoObject)
{
    const std::string key = ownKey;
    const std::string bodies[] = {
        std::string(100000, '[') + std::string(100000, ']'),
        "{\"" + key + "\": 88888888888888888888}",
        "{\"" + key + "\": \"1.1.0\xff\"}",
        // JUCE reads single-quoted strings: a double quote in one used to hide 32,757 levels of
        // nesting (a stack overflow on the worker where thread stacks are small) and a long number.
        "['\"', " + std::string(32757, '[') + std::string(32757, ']') + "]",
        "{\"" + key + "\": '\"', \"n\": 1234567890123456789012345}",
        // A valid document, but far longer than any version document.
        "{\"" + key + "\": \"1.1.0\"" + std::string(64 * 1024, ' ') + "}",
    };
    for (const auto& body : bodies)
    {
        // The bodies run to 200,000 characters, so the trace shows only the beginning.
        SCOPED_TRACE(body.substr(0, 40));
        StderrCapture captured;
        LocalHttpServer server(LocalHttpServer::ok(body));
        manager = std::make_unique<QMUpdateManager>(settings);
        state.referTo(manager->getUpdateState());
        manager->checkForUpdates(
            juce::URL(juce::String(server.address())).getChildURL("ORVANIcurrentVersion.json"));
        // Waits for the diagnostic alone, since no body here may lead to a state change.
        ASSERT_TRUE(pumpMessagesUntil([&] { return captured.text().find('\n') != std::string::npos; }));
        pumpMessagesFor(50);
        EXPECT_EQ(stateNow(), 0);
        EXPECT_EQ(captured.text(), "checkForUpdates: Did not receive an object\n");
        manager.reset();
    }

    // Just below the limit is still read.
    manager = std::make_unique<QMUpdateManager>(settings);
    // 61,440 spaces of padding are accepted where 65,536 were refused, so the two cases bracket
    // the limit without fixing its exact value.
    LocalHttpServer server(
        LocalHttpServer::ok("{\"" + key + "\": \"1.1.0\"" + std::string(60 * 1024, ' ') + "}"));
    check(server.address());
    EXPECT_EQ(stateNow(), 2);
}

TEST_F(UpdateCheck, RefusedConnection)
{
    const auto address = "http://127.0.0.1:" + std::to_string(LocalHttpServer::refusedPort());
    check(address);
    EXPECT_EQ(stateNow(), 0);
    EXPECT_EQ(manager->getLatestVersion(), "");
    EXPECT_EQ(stderrText.text(), "checkForUpdates: Unable to connect to URL " + quotedUrl(address) + "\n");
}

TEST_F(UpdateCheck, FailedWorkerStaysUntilDestruction)
{
    const auto address = "http://127.0.0.1:" + std::to_string(LocalHttpServer::refusedPort());
    check(address);

    // The failed check's worker is never handed over, so a second check is skipped.
    LocalHttpServer server(LocalHttpServer::ok(document("1.1.0", "1.1.0")));
    // Called directly, because check() would return at once on the line the first failure left in
    // the capture.
    manager->checkForUpdates(
        juce::URL(juce::String(server.address())).getChildURL("ORVANIcurrentVersion.json"));
    // A fixed wait, long enough for a request that should not exist to show up at the server.
    pumpMessagesFor(100);
    EXPECT_EQ(stderrText.text(),
              "checkForUpdates: Unable to connect to URL " + quotedUrl(address) + "\n" +
                  "checkForUpdates: HTTP thread already busy - skipping this update check\n");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(stateNow(), 0);
}

TEST_F(UpdateCheck, SettingsFlagFollowsTheResult)
{
    struct Case
    {
        const char* stored; // nullptr: key absent
        const char* served;
        int state;
        const char* flag;
    };
    // A newer version writes "1" only if the key is absent, so a stored "0" from a closed dialog
    // survives. Finding the running version writes "0" whatever was stored.
    for (const auto& c : {
             Case{nullptr, "1.1.0", 2, "1"},
             Case{"0", "1.1.0", 2, "0"},
             Case{"1", "1.1.0", 2, "1"},
             Case{nullptr, "1.0.1", 1, "0"},
             Case{"1", "1.0.1", 1, "0"},
         })
    {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "absent") + " / " + c.served);
        // Removes what the previous row saved; otherwise the rows with an absent key would find a
        // flag.
        folder.get().getChildFile("QMOrvani.settings").deleteFile();
        if (c.stored != nullptr)
            storeFlag(c.stored);

        // ApplicationProperties keeps its file in memory once loaded, so each row needs a new one
        // to read the flag just stored.
        juce::ApplicationProperties fresh;
        fresh.setStorageParameters(orvani::settingsOptions(folder.get()));
        LocalHttpServer server(LocalHttpServer::ok(document(c.served, "1.0.1")));
        {
            QMUpdateManager m(fresh);
            state.referTo(m.getUpdateState());
            m.checkForUpdates(
                juce::URL(juce::String(server.address())).getChildURL("ORVANIcurrentVersion.json"));
            ASSERT_TRUE(pumpMessagesUntil([&] { return stateNow() != 0; }));
            EXPECT_EQ(stateNow(), c.state);
            // Saved at once, not on the settings' save timer.
            EXPECT_EQ(flagOnDisk(), c.flag);
        }
    }
    EXPECT_EQ(stderrText.text(), "");
}

TEST_F(UpdateCheck, UpdateFoundTwiceAfterTheDialogWasClosed)
{
    LocalHttpServer server(LocalHttpServer::ok(document("1.1.0", "1.0.1")));
    check(server.address());
    ASSERT_EQ(stateNow(), 2);
    EXPECT_EQ(flagOnDisk(), "1");
    EXPECT_TRUE(orvani::readShowUpdateNotification(settings));

    manager->hideUpdateNotification();
    EXPECT_EQ(flagOnDisk(), "0");

    // The handed-over worker was joined, so the same manager may check again.
    check(server.address());
    EXPECT_EQ(stateNow(), 2);
    // Finding the same version again does not bring back the notice that hiding cleared, although
    // the state is 2 once more.
    EXPECT_EQ(flagOnDisk(), "0");
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(stderrText.text(), "");
}

TEST_F(UpdateCheck, NewCheckResetsTheState)
{
    LocalHttpServer server(LocalHttpServer::ok(document("1.0.1", "1.0.1")));
    check(server.address());
    // Without a proven 1 here, the 0 expected below would not show a reset.
    ASSERT_EQ(stateNow(), 1);

    LocalHttpServer silent(LocalHttpServer::silent());
    manager->checkForUpdates(
        juce::URL(juce::String(silent.address())).getChildURL("ORVANIcurrentVersion.json"));
    // Read without pumping: the reset happens inside checkForUpdates itself, and the silent server
    // sends no answer that could change it.
    EXPECT_EQ(stateNow(), 0);
    EXPECT_EQ(manager->getLatestVersion(), "");
}

TEST_F(UpdateCheck, DestructionCancelsACheckThatWaitsForTheServer)
{
    LocalHttpServer silent(LocalHttpServer::silent());
    state.referTo(manager->getUpdateState());
    manager->checkForUpdates(
        juce::URL(juce::String(silent.address())).getChildURL("ORVANIcurrentVersion.json"));
    // Waits until the request has arrived, so that destruction meets a worker that is waiting for
    // the answer and not one that has yet to connect.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !silent.requests().empty(); }));

    // Without cancelling, the worker would wait for the server's 5 s low-speed limit.
    const auto start = juce::Time::getMillisecondCounter();
    manager.reset();
    // The bound lies below the 5 s limit, so a worker that simply waited it out would fail. The
    // unsigned subtraction stays right even if the counter wraps.
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 4000u);

    pumpMessagesFor(50);
    // The state shares a reference-counted source, so it can still be read after the manager is
    // gone.
    EXPECT_EQ(stateNow(), 0);
    EXPECT_EQ(stderrText.text(), "");
    EXPECT_EQ(flagOnDisk(), "<absent>");
}

TEST_F(UpdateCheck, ResultAppliedOnTheMessageThread)
{
    // A direct hand-over, as the message thread does after the worker is joined.
    manager->handleLatestVersion("2.0.0");
    state.referTo(manager->getUpdateState());
    EXPECT_EQ(stateNow(), 2);
    EXPECT_EQ(manager->getLatestVersion(), "2.0.0");
    EXPECT_EQ(flagOnDisk(), "1");

    // The running version brings the state from 2 back to 1 and clears the flag, both without
    // pumping messages.
    manager->handleLatestVersion("1.0.1");
    EXPECT_EQ(stateNow(), 1);
    EXPECT_EQ(flagOnDisk(), "0");
}

TEST(UpdateManager, SystemKeyAndInitialState)
{
    EXPECT_EQ(QMUpdateManager::systemKey(), ownKey);
    juce::ApplicationProperties settings;
    QMUpdateManager manager(settings);
    // The value starts out void, not as a stored 0. Only the cast to int makes it read as 0, which
    // is why the tests compare the state after casting.
    EXPECT_TRUE(manager.getUpdateState().getValue().isVoid());
    EXPECT_EQ(static_cast<int>(manager.getUpdateState().getValue()), 0);
    EXPECT_TRUE(manager.getLatestVersion().isEmpty());
}
