package qk.util.gameout;

// Stands in for the loading-exit component: counts CancelClick calls.
public class LoadExit {
    public static volatile int cancelClickCalls;

    public static synchronized void CancelClick() { cancelClickCalls++; }
}
