#pragma once

#include <QString>

// Small stateless helpers shared by every subsystem.
namespace Global {

// Removes the folder at path with everything in it but its hidden and system entries,
// which stay together with the folders that hold them. Links inside are removed as
// links; what they point to is left alone. The parents of the folder are never
// touched, even when they end up empty. A missing folder is no error. Returns false
// when something meant to go could not be removed.
bool DeleteDir(const QString &path);

// The number of audio output devices, as the device-test library lists them (in the
// media player's order); 0 when the audio system cannot be opened.
int GetAudioOutCount();

} // namespace Global
