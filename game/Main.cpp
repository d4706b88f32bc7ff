// Program entry; everything happens in WinMain.
#include "game/WinMain.h"

int main() {
    return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
}
