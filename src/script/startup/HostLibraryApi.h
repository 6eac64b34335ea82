#pragma once
// What the VM start-up registers beside the bound classes (table blobs, BitOp32, the two
// global functions, UtilProxy's C functions, TweenHelp and Transform:DOScale) and the game
// table the host calls, described for the API listing and the editor stubs.
namespace script {

void describeHostLibraries();

}  // namespace script
