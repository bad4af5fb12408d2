package qk.util.gameout;

// Stands in for the exit-dialog component: counts CancelClick calls.
public class DialogExit {
    public static volatile int cancelClickCalls;

    public static synchronized void CancelClick() { cancelClickCalls++; }
}
