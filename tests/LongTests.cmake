# Tests that run longer than the suite's limit per test, on purpose: the
# twenty-client stress starts twenty shells and then works for a while.
set_tests_properties(ListWindowsProcessTest.TwentyBusyClientsWhileTheOperatorWorksTheWindows PROPERTIES TIMEOUT 300)
# The crowd tests each load the machine on their own terms (twenty shells,
# thirty clients joining and leaving); run beside each other on two cores
# they measure the machine, not the server, so they take turns.
set_tests_properties(ListWindowsProcessTest.TwentyBusyClientsWhileTheOperatorWorksTheWindows
                     TerminalSessionTest.ThirtyClientsComingAndGoingLeaveNothingBehind
                     PROPERTIES RESOURCE_LOCK crowd)
