# Properties of single discovered tests.
# Tests that run longer than the suite's limit per test, on purpose: the
# twenty-client stress starts twenty shells and then works for a while.
set_tests_properties(ListWindowsProcessTest.TwentyBusyClientsWhileTheOperatorWorksTheWindows PROPERTIES TIMEOUT 300)
# Takes every loopback port the relay channels come from: no other server
# may run meanwhile.
set_tests_properties(ShellSessionTest.NoPortForTheRelayChannelIsToldToTheClientAndTheOperator PROPERTIES RUN_SERIAL TRUE)
