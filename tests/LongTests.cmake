# Tests that run longer than the suite's limit per test, on purpose: the
# twenty-client stress starts twenty shells and then works for a while.
set_tests_properties(ListWindowsProcessTest.TwentyBusyClientsWhileTheOperatorWorksTheWindows PROPERTIES TIMEOUT 300)
