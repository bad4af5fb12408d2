#pragma once
// The game's way to the application's Java side: ads, the rating page, sharing and the exit
// dialog. Every call is fire-and-forget. On the phone the app's JNI entry point hands over the
// process's Java VM with setJavaVM(); without one (desktop, headless runner, tests) each call is
// only logged at debug level, and exitGame() asks the host to quit.

// The VM type of jni.h, declared here so that callers need no JDK headers. The phone's jni.h and
// the desktop JDK's name the struct differently.
#ifdef __ANDROID__
struct _JavaVM;
typedef _JavaVM JavaVM;
#else
struct JavaVM_;
typedef JavaVM_ JavaVM;
#endif

class InterfaceJNI {
public:
    // Registers the process's Java VM (null goes back to the desktop behaviour). Not owned.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    static void addInterstitialAd();
    static void checkPack();
    static void checkPack2();
    static void showInterstitialAd();
    static void addAds();
    static void addAds2();
    static void removeAds();
    // True when the Java side took the request and opens the rating page; false where there is
    // none (desktop, headless runner) or it failed, and the screen that asked tells the player
    // itself what its button did.
    static bool postRate();
    static void postMessageToFB();
    static void exitGame();

    // Calls the static "()V" method `method` of the Java class `className` (dotted or slashed
    // name), attaching the calling thread for the call when it is not attached yet. Returns true
    // when the method was found and returned without throwing; every Java exception is cleared.
    static bool callStaticVoid(const char* className, const char* method);

    // True when this build can reach a Java VM at all (the JDK headers were found).
    static bool hasJniSupport();
    // True when a Java VM is registered and this build can call it: the requests above reach the
    // phone's Java side rather than being only logged.
    static bool hasJavaSide();
};
