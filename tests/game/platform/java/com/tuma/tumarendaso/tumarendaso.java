package com.tuma.tumarendaso;

// Stands in for the application class: every bridge method only counts its calls.
public class tumarendaso {
    public static volatile int addInterstitialAdCalls;
    public static volatile int showInterstitialAdCalls;
    public static volatile int addAdsCalls;
    public static volatile int addAds2Calls;
    public static volatile int removeAdsCalls;
    public static volatile int postRaCalls;
    public static volatile int postMessageToFBCalls;
    public static volatile int addExitCalls;

    public static synchronized void addInterstitialAd() { addInterstitialAdCalls++; }
    public static synchronized void showInterstitialAd() { showInterstitialAdCalls++; }
    public static synchronized void addAds() { addAdsCalls++; }
    public static synchronized void addAds2() { addAds2Calls++; }
    public static synchronized void removeAds() { removeAdsCalls++; }
    public static synchronized void postRa() { postRaCalls++; }
    public static synchronized void postMessageToFB() { postMessageToFBCalls++; }
    public static synchronized void addExit() { addExitCalls++; }

    // Not part of the bridge: lets the test check that a throwing method leaves no exception behind.
    public static void fails() { throw new IllegalStateException("fails on purpose"); }
    // Has the right name shape but the wrong signature for a "()V" lookup.
    public static int notVoid() { return 1; }
}
