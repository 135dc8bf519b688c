/*
 * Defines the game state the screens share, with ResetGlobals() repeating each starting value by
 * hand, so a changed default or a new global has to be edited in both places.
 */
#include "app/Globals.hpp"

#include <algorithm>
#include <iterator>

int LEVELNO = 0;
int RSCENENO = 1;
int CHAR_NO = 2;
int MUSIC = 1;
bool IPhone5 = false;
int BtnPosI5 = 0;
int ToolPosI5 = 0;
bool LSVidChk[10] = {};
engine::Size WinSize;
engine::Size ResolutionSize;
float Device_Resosultion_Height = 0;

void ResetGlobals() {
    LEVELNO = 0;
    RSCENENO = 1;
    CHAR_NO = 2;
    MUSIC = 1;
    IPhone5 = false;
    BtnPosI5 = 0;
    ToolPosI5 = 0;
    std::fill(std::begin(LSVidChk), std::end(LSVidChk), false);
    WinSize = {};
    ResolutionSize = {};
    Device_Resosultion_Height = 0;
}
