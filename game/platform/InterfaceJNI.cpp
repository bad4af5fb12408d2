#include "game/platform/InterfaceJNI.h"

#include "engine/base/Log.h"
#include "game/platform/HostRequests.h"

#include <atomic>
#include <string>

#ifdef SECT_HAVE_JNI
#include <jni.h>
#endif

namespace {

// The application's own class and the two exit-dialog components of the Java side.
constexpr const char* kAppClass = "com.tuma.tumarendaso.tumarendaso";
constexpr const char* kDialogExitClass = "qk.util.gameout.DialogExit";
constexpr const char* kLoadExitClass = "qk.util.gameout.LoadExit";

// Registered once by the app's JNI entry point, read from any thread.
std::atomic<JavaVM*> javaVM_{nullptr};

#ifdef SECT_HAVE_JNI
// Clears a pending Java exception so that the thread can go on making JNI calls; true if there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

bool callOnVM(JavaVM* vm, const char* className, const char* method) {
    JNIEnv* env = nullptr;
    bool attachedHere = false;
    const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
#ifdef __ANDROID__
        const jint attached = vm->AttachCurrentThread(&env, nullptr);
#else
        const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
        if (attached != JNI_OK || env == nullptr) {
            engine::logWarning("InterfaceJNI: cannot attach this thread to the Java VM (%s.%s)", className,
                               method);
            return false;
        }
        attachedHere = true;
    } else if (rc != JNI_OK || env == nullptr) {
        engine::logWarning("InterfaceJNI: no JNI 1.6 environment for %s.%s", className, method);
        return false;
    }

    bool called = false;
    // Calling into Java with an exception already pending is not allowed; that one belongs to
    // whoever raised it, so leave it alone and skip this call.
    if (env->ExceptionCheck()) {
        engine::logWarning("InterfaceJNI: a Java exception is pending, %s.%s skipped", className, method);
    } else {
        std::string slashed(className);
        for (char& c : slashed)
            if (c == '.') c = '/';
        jclass cls = env->FindClass(slashed.c_str());
        const bool classFailed = clearException(env) || cls == nullptr;
        if (classFailed) {
            if (cls != nullptr) env->DeleteLocalRef(cls);
            if (engine::logOnce(std::string("jni-class:") + className))
                engine::logWarning("InterfaceJNI: Java class %s not found", className);
        } else {
            jmethodID mid = env->GetStaticMethodID(cls, method, "()V");
            const bool methodFailed = clearException(env) || mid == nullptr;
            if (methodFailed) {
                if (engine::logOnce(std::string("jni-method:") + className + "." + method))
                    engine::logWarning("InterfaceJNI: Java method %s.%s()V not found", className, method);
            } else {
                env->CallStaticVoidMethod(cls, mid);
                if (clearException(env))
                    engine::logWarning("InterfaceJNI: %s.%s threw an exception", className, method);
                else
                    called = true;
            }
            env->DeleteLocalRef(cls);
        }
    }

    if (attachedHere) vm->DetachCurrentThread();
    return called;
}
#endif

// One operation of the bridge: the Java call when a VM is registered, else the desktop fallback.
bool bridge(const char* operation, const char* className, const char* method) {
    JavaVM* vm = javaVM_.load();
    if (vm == nullptr) {
        engine::logDebug("InterfaceJNI::%s (no Java side)", operation);
        return false;
    }
#ifdef SECT_HAVE_JNI
    return callOnVM(vm, className, method);
#else
    if (engine::logOnce("jni-unsupported"))
        engine::logWarning("InterfaceJNI: a Java VM was registered but this build has no JNI support");
    engine::logDebug("InterfaceJNI::%s (no Java side)", operation);
    return false;
#endif
}

} // namespace

void InterfaceJNI::setJavaVM(JavaVM* vm) {
    javaVM_.store(vm);
}

JavaVM* InterfaceJNI::getJavaVM() {
    return javaVM_.load();
}

bool InterfaceJNI::hasJniSupport() {
#ifdef SECT_HAVE_JNI
    return true;
#else
    return false;
#endif
}

bool InterfaceJNI::hasJavaSide() {
    return javaVM_.load() != nullptr && hasJniSupport();
}

bool InterfaceJNI::callStaticVoid(const char* className, const char* method) {
    if (className == nullptr || method == nullptr) return false;
    return bridge("callStaticVoid", className, method);
}

void InterfaceJNI::addInterstitialAd() {
    bridge("addInterstitialAd", kAppClass, "addInterstitialAd");
}

void InterfaceJNI::checkPack() {
    bridge("checkPack", kDialogExitClass, "CancelClick");
}

void InterfaceJNI::checkPack2() {
    bridge("checkPack2", kLoadExitClass, "CancelClick");
}

void InterfaceJNI::showInterstitialAd() {
    bridge("showInterstitialAd", kAppClass, "showInterstitialAd");
}

void InterfaceJNI::addAds() {
    bridge("addAds", kAppClass, "addAds");
}

void InterfaceJNI::addAds2() {
    bridge("addAds2", kAppClass, "addAds2");
}

void InterfaceJNI::removeAds() {
    bridge("removeAds", kAppClass, "removeAds");
}

bool InterfaceJNI::postRate() {
    return bridge("postRate", kAppClass, "postRa");
}

void InterfaceJNI::postMessageToFB() {
    bridge("postMessageToFB", kAppClass, "postMessageToFB");
}

void InterfaceJNI::exitGame() {
    // Without a Java side there is no exit dialog: the desktop host ends the game itself.
    if (javaVM_.load() == nullptr || !hasJniSupport()) {
        engine::logDebug("InterfaceJNI::exitGame (no Java side): quit requested");
        requestQuit();
        return;
    }
    bridge("exitGame", kAppClass, "addExit");
}
