# Properties of single discovered tests.
# Tests that run longer than the suite's limit per test, on purpose: the
# twenty-client stress starts twenty shells and then works for a while.
# It runs alone: it loads both cores by itself, and with another heavy test
# beside it a relay can take longer to start than the server waits for it
# (the client then gets "no reply from CorvdCon.exe", as it should).
set_tests_properties(ListWindowsProcessTest.TwentyBusyClientsWhileTheOperatorWorksTheWindows PROPERTIES TIMEOUT 300
                     RUN_SERIAL TRUE)
# Takes every loopback port the relay channels come from: no other server
# may run meanwhile.
set_tests_properties(ShellSessionTest.NoPortForTheRelayChannelIsToldToTheClientAndTheOperator PROPERTIES RUN_SERIAL TRUE)
