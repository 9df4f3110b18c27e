# Read by ctest in every test folder, after the folder's tests are listed: the tests known to run
# long, with their seconds in the slowest tree, so that a run with no timings of its own yet (a fresh
# clone) starts them first instead of leaving one to hold up the end of the run. Once a tree has
# run, ctest orders by its own timings. Names a tree or folder does not have are passed over.
set_tests_properties(
  RecognizersFuzz.AnySchemePointOrWindowEndsWithAStatus
  VerdictGame.FromTheStartPositionTheSavedGameHoldsTheWholeGame
  DhtmlXQFuzz.MutatedPagesGiveAnOutcomeAndReadableText
  PROPERTIES COST 25)
set_tests_properties(
  DjkRowFillTest.WhatIsReadAheadIsWhatTheTablesHold
  SquareCodesFuzz.AnySchemeGivesNinetyCodesWithoutReadingPastAPicture
  DjkRowFillTest.AWriteWhileReadingAheadStopsTheReaderAndIsCounted
  DjkRowFillTest.AQueryReadingWithSeveralReadersCountsAsTheJoin
  OnlineLogin.AUserLogsInSitsDownAndTheEnginePlays
  OddRowsTest.AHugeBrokenCommentIsReadInOnePass
  DjkRowFillTest.ClosingWhileReadingAheadStopsTheReader
  DjkSplitReadTest.ACommitBetweenTheReadersIsNeverMixedIn
  CodePageLossy.TwoMegabytesOfBadBytes
  PROPERTIES COST 15)
set_tests_properties(
  LeagueShutdownTest.ClosedDuringASearch
  LeagueGameTest.PauseLeavesThePartialGameAndResumingContinuesIt
  StartupTest.ClosingWithBothEnginesSearchingEndsEverything
  LeagueGameTest.RoundRobinOfThreeEnginesRunsToTheFinalResult
  LanGameEndTest.APeersLossOnTimeStandsWhereOurClockAgrees
  LeagueGameTest.EveryGameStartsWithBothSidesFullTime
  LeagueDockTest.ALeagueResumedFromTheMenuRunsInThePaneToItsReport
  ChildProcess.AChildThatNeverStopsWritingDoesNotHoldTheReader
  ProgramX11Test.AMaximisedSessionComesBackAsLeft
  ProgramLinkTest.MoveNowPlaysTheEnginesMoveOnTheLinkedBoard
  BookRepairFuzz.DamagedKeysEndInAConversionOrAnError
  PROPERTIES COST 10)
