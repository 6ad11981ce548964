#pragma once

// The start-up step that serves the data folder first from its packed
// archive "data.orvel3d" and then from the loose files on disk. Without the
// archive nothing changes; a second call or a damaged archive is reported on
// the console and leaves the file system as it was.
void MountPlayerDataArchive(const char* dataFolder);
