#pragma once

class AssetBundle;
class WWW;

// The bundle a web transfer brought: null until the transfer is done; a
// cached transfer answers with its own bundle, any other with the bundle
// its stream decoder made (integrated on first asking), when that object is
// an AssetBundle. Main thread.
AssetBundle* GetAssetBundleFromWWW(WWW& transfer);
