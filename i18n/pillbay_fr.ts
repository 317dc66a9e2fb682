<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Idle Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session has expired due to inactivity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckingInternet</name>
    <message>
        <source>Updating network status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpView</name>
    <message>
        <source>Useful websites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Courier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pillbay</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember Me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Politique de confidentialité</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginViewController</name>
    <message>
        <source>Loading client configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>user name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsent Orders</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n order(s) on this device have not been sent yet. Signing in as a new user removes them. Continue?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bienvenue!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Pillbay</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OfflineToolbar</name>
    <message>
        <source>Sync</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PendingScreen</name>
    <message>
        <source>Not available in this version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecoveryView</name>
    <message>
        <source>Recover your password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firstname (required)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lastname (required)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email Address (required)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Need support? Contact us</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecoveryViewController</name>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email copied to the clipboard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SharedUi</name>
    <message>
        <source>Ended Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session has expired</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading Complete!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Orders Found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Records Found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed With Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed with Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SyncView</name>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SyncViewController_iPad</name>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Territories defined</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PARENT: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHILDS: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
