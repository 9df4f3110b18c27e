#pragma once
// The thirteen book-use values a game carries (section "SetUIBook" of the settings file).
struct BookUseSettings {
  int BookPly = 120;
  int OccurCount = 0;
  int MoveScore = 0;
  float fMinRatio = 0.0f;
  int BestValue = 1;
  int ScoreOrWinrate = 0;
  int bEqual = 0;
  int NetVyn = 0;
  int bAutoMove = 0;
  int bAutoStudy = 0;
  int bLocalPri = 1;
  int bOnlyShow = 0;
  int bOnlyEndGame = 0;
};
