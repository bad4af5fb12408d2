// The bridge against a real Java VM: small Java classes with the application's class and method
// names count their calls. Built only when a JDK is found; otherwise the suite reports a skip.

#include "game/platform/HostRequests.h"
#include "game/platform/InterfaceJNI.h"

#include <gtest/gtest.h>

#ifdef SECT_JNI_CLASSPATH
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the bridge's operations against one Java VM and judges them by static int counters on the
// Java side. A single table pairs each C++ call with the class and counter it should move, and its
// order is the index shared by counts() and the tests. Each check takes the counters before and
// after a call and compares the differences, because the counters live as long as the VM and carry
// over from test to test. The VM is started once for the suite and handed to the bridge before
// each test.
struct BridgeCall {
    const char* operation;
    void (*call)();
    const char* className; // slashed, as the test reads the counter
    const char* counter;
};

// The order matters: counts() returns its values in this order, and the last test reads removeAds
// by its position, 6. checkPack and checkPack2 use the same counter name in two different classes,
// so a call that reaches the wrong class still shows.
const std::vector<BridgeCall>& bridgeCalls() {
    static const std::vector<BridgeCall> calls = {
        {"addInterstitialAd", &InterfaceJNI::addInterstitialAd, "com/tuma/tumarendaso/tumarendaso",
         "addInterstitialAdCalls"},
        {"checkPack", &InterfaceJNI::checkPack, "qk/util/gameout/DialogExit", "cancelClickCalls"},
        {"checkPack2", &InterfaceJNI::checkPack2, "qk/util/gameout/LoadExit", "cancelClickCalls"},
        {"showInterstitialAd", &InterfaceJNI::showInterstitialAd, "com/tuma/tumarendaso/tumarendaso",
         "showInterstitialAdCalls"},
        {"addAds", &InterfaceJNI::addAds, "com/tuma/tumarendaso/tumarendaso", "addAdsCalls"},
        {"addAds2", &InterfaceJNI::addAds2, "com/tuma/tumarendaso/tumarendaso", "addAds2Calls"},
        {"removeAds", &InterfaceJNI::removeAds, "com/tuma/tumarendaso/tumarendaso", "removeAdsCalls"},
        {"postRate", [] { EXPECT_TRUE(InterfaceJNI::postRate()) << "the Java side took it"; },
         "com/tuma/tumarendaso/tumarendaso", "postRaCalls"},
        {"postMessageToFB", &InterfaceJNI::postMessageToFB, "com/tuma/tumarendaso/tumarendaso",
         "postMessageToFBCalls"},
        {"exitGame", &InterfaceJNI::exitGame, "com/tuma/tumarendaso/tumarendaso", "addExitCalls"},
    };
    return calls;
}

class JvmBridgeTest : public ::testing::Test {
protected:
    // JNI supports one VM per process, so it is started for the suite and not for each test. The
    // thread that creates it becomes attached, which mainEnv() relies on.
    static void SetUpTestSuite() {
        static std::string classPath = std::string("-Djava.class.path=") + SECT_JNI_CLASSPATH;
        JavaVMOption options[1];
        // optionString is a plain char*, so the text must be writable and outlive the call; the
        // static string gives both.
        options[0].optionString = classPath.data();
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = 1;
        args.options = options;
        // With JNI_FALSE an unknown option makes the start fail instead of being ignored.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        // A failed start is only recorded here as null; SetUp() turns it into a test failure.
        if (JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env), &args) != JNI_OK) vm_ = nullptr;
    }

    static void TearDownTestSuite() {
        // The bridge must let go of the pointer before the VM behind it is destroyed.
        InterfaceJNI::setJavaVM(nullptr);
        if (vm_ != nullptr) vm_->DestroyJavaVM();
        vm_ = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp() makes the framework skip the test body, so the tests can use
        // vm_ without checking it.
        ASSERT_NE(vm_, nullptr) << "the Java VM did not start";
        InterfaceJNI::setJavaVM(vm_);
        clearQuitRequest();
    }

    // GetEnv answers for the calling thread and leaves env null on one that is not attached, so
    // use this on the main thread only.
    static JNIEnv* mainEnv() {
        JNIEnv* env = nullptr;
        vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        return env;
    }

    // Every counter of every bridge call, read on the main thread.
    static std::vector<int> counts() {
        JNIEnv* env = mainEnv();
        std::vector<int> result;
        for (const BridgeCall& c : bridgeCalls()) {
            jclass cls = env->FindClass(c.className);
            jfieldID field = env->GetStaticFieldID(cls, c.counter, "I");
            result.push_back(env->GetStaticIntField(cls, field));
            // Local references are freed when native code returns to Java. This thread never came
            // from Java, so without the delete they would pile up with each reading.
            env->DeleteLocalRef(cls);
        }
        return result;
    }

    // GetEnv reports a detached thread without attaching it, so asking does not change the answer.
    static bool attached() {
        JNIEnv* env = nullptr;
        return vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK;
    }

    static JavaVM* vm_;
};

JavaVM* JvmBridgeTest::vm_ = nullptr;

TEST_F(JvmBridgeTest, EachOperationCallsItsOwnJavaMethodFromTheMainThread) {
    for (std::size_t i = 0; i < bridgeCalls().size(); ++i) {
        const std::vector<int> before = counts();
        bridgeCalls()[i].call();
        const std::vector<int> after = counts();
        // All counters are compared, not just the expected one: for i = 1 the differences must be
        // 0, 1, 0, 0 and so on, which also catches a call that reaches two Java methods.
        for (std::size_t j = 0; j < after.size(); ++j)
            EXPECT_EQ(after[j] - before[j], i == j ? 1 : 0)
                << bridgeCalls()[i].operation << " changed the counter of " << bridgeCalls()[j].operation;
        // The bridge may detach only a thread it attached itself. If it detached this one, the
        // next counts() would have no environment to read with.
        EXPECT_TRUE(attached()) << bridgeCalls()[i].operation << " detached the main thread";
        EXPECT_FALSE(mainEnv()->ExceptionCheck());
    }
    // With a Java side the exit dialog is Java's business: the host is not asked to quit.
    EXPECT_FALSE(quitRequested());
}

TEST_F(JvmBridgeTest, AThreadThatWasNotAttachedIsAttachedForTheCallAndDetachedAfter) {
    for (std::size_t i = 0; i < bridgeCalls().size(); ++i) {
        const std::vector<int> before = counts();
        // Both flags start as the opposite of what is expected, so a worker that never sets them
        // fails the test.
        bool attachedBefore = true;
        bool attachedAfter = true;
        std::thread worker([&] {
            attachedBefore = attached();
            bridgeCalls()[i].call();
            attachedAfter = attached();
        });
        // The join comes first so that the call is over and both flags are visible here before
        // anything is read.
        worker.join();
        const std::vector<int> after = counts();
        EXPECT_FALSE(attachedBefore);
        EXPECT_FALSE(attachedAfter) << bridgeCalls()[i].operation << " left its thread attached";
        for (std::size_t j = 0; j < after.size(); ++j)
            EXPECT_EQ(after[j] - before[j], i == j ? 1 : 0)
                << bridgeCalls()[i].operation << " from a thread changed the counter of "
                << bridgeCalls()[j].operation;
    }
}

// A failed JNI lookup or a Java method that throws leaves an exception pending, and most JNI calls
// are not allowed until it is cleared. Each case therefore has to return false and leave the
// thread clean, on the main thread and on a worker.
TEST_F(JvmBridgeTest, MissingClassesMethodsAndJavaExceptionsLeaveNoPendingException) {
    struct Case {
        const char* className;
        const char* method;
    };
    const Case cases[] = {
        {"com.tuma.tumarendaso.NoSuchClass", "addAds"},
        {"com.tuma.tumarendaso.tumarendaso", "noSuchMethod"},
        {"com.tuma.tumarendaso.tumarendaso", "notVoid"},
        {"com.tuma.tumarendaso.tumarendaso", "fails"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(InterfaceJNI::callStaticVoid(c.className, c.method)) << c.className << "." << c.method;
        EXPECT_FALSE(mainEnv()->ExceptionCheck()) << c.className << "." << c.method;

        bool threadCalled = true;
        bool threadAttachedAfter = true;
        std::thread worker([&] {
            threadCalled = InterfaceJNI::callStaticVoid(c.className, c.method);
            threadAttachedAfter = attached();
        });
        worker.join();
        EXPECT_FALSE(threadCalled) << c.className << "." << c.method;
        EXPECT_FALSE(threadAttachedAfter) << c.className << "." << c.method;
    }
    // The bridge still works afterwards.
    const std::vector<int> before = counts();
    EXPECT_TRUE(InterfaceJNI::callStaticVoid("com.tuma.tumarendaso.tumarendaso", "removeAds"));
    // Index 6 is removeAds in bridgeCalls().
    EXPECT_EQ(counts()[6] - before[6], 1);
}

} // namespace

#else

// A plain TEST cannot share its suite name with a TEST_F; this works because the two branches are
// never compiled together.
TEST(JvmBridgeTest, NeedsAJdk) {
    GTEST_SKIP() << "no JDK found at configure time";
}

#endif
