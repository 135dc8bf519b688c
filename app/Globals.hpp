// The game state every screen shares. Plain globals, touched only on the
// game thread; nothing here is ever written to storage.
#pragma once

#include <engine/geometry.hpp>

extern int LEVELNO;        // level to open: 0 title, 1..6 a surgery, else the level screen
extern int RSCENENO;       // stage of the running surgery, from 1
extern int CHAR_NO;        // patient variant, fills %i in image names
extern int MUSIC;          // 1 sound on, 0 off
extern bool IPhone5;       // screens scale themselves to 0.8 and shift by the offsets below
extern int BtnPosI5;       // added to the y of the heads-up buttons
extern int ToolPosI5;      // added to the off-screen ends of entry and exit effects
extern bool LSVidChk[10];  // level n unlocked by a rewarded video in this run
extern engine::Size WinSize;
extern engine::Size ResolutionSize;
extern float Device_Resosultion_Height;

// Back to the values at program load (tests and repeated launches).
void ResetGlobals();
