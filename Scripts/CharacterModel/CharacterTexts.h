#pragma once

// The character library's fixed texts: the names it registers under, the
// names the model file and the application share, and the texts it logs. A
// plain header: the model writer and the sample's checker include it too, so
// what they write and expect matches what the library reads and prints.
namespace Puppet
{
// The assembly file name a game's manifest and the loader know the library by.
inline constexpr const char* kAssemblyFileName = "CharacterModel.dll";
// Every class of the library registers under this managed namespace.
inline constexpr const char* kManagedNamespace = "Puppet";
// Appended to every message the runtime logs as an error.
inline constexpr const char* kLogErrorSuffix = " (character model error)";
// The runtime's version and the banner it prints once: the template's three
// items are the text before the version, the version and the text after it.
inline constexpr const char* kRuntimeVersion = "1.0.0";
inline constexpr const char* kBannerTemplate = "{0} {1} {2}";
inline constexpr const char* kBannerBefore = "Character model runtime";
inline constexpr const char* kBannerAfter = "started";
// Between the type's name and the held object's text in a holder record's text form.
inline constexpr const char* kHolderSeparator = ": ";
// The deformer a deformer or drawable of no deformer is attached to: the canvas.
inline constexpr const char* kRootDeformerName = "Canvas";

// The model file reader's texts. printf formats are raised as format errors;
// composite templates ({0} …) are logged.
inline constexpr const char* kBadMagicMessage = "Not a character model file: it does not start with \"moc\".";
inline constexpr const char* kUnsupportedVersionTemplate =
    "The model file's version {1} is newer than {0}, the newest this runtime reads; nothing was loaded.";
inline constexpr const char* kMissingEndMarkerMessage =
    "The model file lacks its end marker (it is cut short or damaged); nothing was loaded.";
inline constexpr const char* kNumberTooLongMessage = "A number in the model file takes more than four bytes.";
inline constexpr const char* kBadBackReferenceFormat =
    "A back-reference in the model file names object %d, but %d objects have been read.";
inline constexpr const char* kErrorTagMessage = "The model file holds an error object (tag 23).";
inline constexpr const char* kUnsupportedTypeFormat =
    "The model file holds an object of unsupported type %d.";
inline constexpr const char* kTypeOutOfRangeFormat = "The model file holds an object type %d out of range.";
inline constexpr const char* kUnknownTagTemplate =
    "The model file holds an object of unknown class tag {0}; read as null.";
inline constexpr const char* kNestingTooDeepFormat = "The model file nests objects deeper than %d levels.";
inline constexpr const char* kListRequiredFormat = "The model file holds a %s where a list is required.";
// A clip list object whose text holds this is split at every comma.
inline constexpr const char16_t* kClipListSeparator = u",";
// The key under which a mesh keeps its option number in its property map.
inline constexpr const char* kOptionNumberKey = "optionNumber";
// The validator's refusals: record, its identifier's text, field, then one of the problems.
inline constexpr const char* kValidatorFormat = "Damaged model file: %s \"%s\" %s %s.";
inline constexpr const char* kMissingProblem = "is missing";
inline constexpr const char* kNotFiniteProblem = "holds a value that is not finite";
inline constexpr const char* kNegativeProblem = "is negative (%d)";
inline constexpr const char* kTooShortProblem = "holds %llu entries where %llu are needed";
inline constexpr const char* kIndexOutsideProblem = "holds index %d outside the %d points";
inline constexpr const char* kTooManyProblem = "counts %d, over the limit of %d";
inline constexpr const char* kOrderBeyondProblem = "holds draw order %d beyond ±%d";
// The model state's and the drawables' texts.
// Put in front of a drawable identifier met a second time, until the text is new.
inline constexpr const char* kDuplicateDrawablePrefix = "_";
inline constexpr const char* kDuplicateDrawableTemplate =
    "Duplicate drawable identifier {0}; the later one is renamed.";
inline constexpr const char* kDuplicateDeformerTemplate = "Duplicate deformer identifier {0}.";
inline constexpr const char* kDeformerUpdateFailedTemplate = "A deformer failed to update: {0}";
inline constexpr const char* kDrawOrderOutsideTemplate =
    "Draw order {0} of drawable {1} lies outside the range of draw orders; it is not drawn.";
inline constexpr const char* kDrawableUpdateFailedTemplate = "A drawable failed to update: {0}";
inline constexpr const char* kPrepareBeforeUpdateMessage =
    "The model is prepared for drawing before its first update.";
inline constexpr const char* kDrawBeforeUpdateMessage = "The model is drawn before its first update.";
inline constexpr const char* kMissingTargetTemplate = "The deformer {0} of a mesh is missing.";
inline constexpr const char* kMeshTransformFailedMessage = "The mesh could not be moved into model space.";
inline constexpr const char* kDrawableIdLabel = "Drawable id=";
inline constexpr const char* kDrawableTargetLabel = " target=";
inline constexpr const char* kDrawableClipsLabel = " clips=";
inline constexpr const char* kMeshTextureLabel = " texture=";
inline constexpr const char* kMeshTrianglesLabel = " triangles=";
inline constexpr const char* kMeshBlendLabel = " blend=";
inline constexpr const char* kMeshOptionLabel = " option=";
// Keyed evaluation and deformers. The parameter a keyed value follows has no
// index in the state (printf, raised, the identifier's text follows).
inline constexpr const char* kNoParameterIndexFormat = "Keyed data follows a parameter without an index: %s";
// Logged when more parameters lie between keys at once than the corner table
// holds: the first line, the count line ({0}: the corners), the second line,
// the first line again.
inline constexpr const char* kTooManyCornersLine = "Keyed data blends more parameters at once than it can.";
inline constexpr const char* kTooManyCornersCountTemplate = "It needs {0} corners; at most 64 fit.";
inline constexpr const char* kTooManyCornersAdvice = "Keep at most six parameters between keys at a time.";
// A point inside a grid deformer without cells ({0}, {1}: x and y), left as it was.
inline constexpr const char* kWarpUnplacedTemplate =
    "A grid deformer without cells cannot place the point ({0}, {1}).";
// The message of the end-of-stream error: fixed, so that a checker can expect it.
inline constexpr const char* kEndOfStreamMessage = "The model file ends before its data does";

// The engine drawing's texts. The model's shaders by material index (culling
// adds 1, clipping 2; normal, blend mode 1, blend mode 2, texture matrix,
// texture map by fours), the mask shader, and the properties they read.
inline constexpr const char* kModelShaderNames[] = {
    "Character Model/Normal",
    "Character Model/Normal Culled",
    "Character Model/Normal Clipped",
    "Character Model/Normal Culled Clipped",
    "Character Model/Additive",
    "Character Model/Additive Culled",
    "Character Model/Additive Clipped",
    "Character Model/Additive Culled Clipped",
    "Character Model/Multiply",
    "Character Model/Multiply Culled",
    "Character Model/Multiply Clipped",
    "Character Model/Multiply Culled Clipped",
    "Character Model/Texture Matrix",
    "Character Model/Texture Matrix Culled",
    "Character Model/Texture Matrix Clipped",
    "Character Model/Texture Matrix Culled Clipped",
    "Character Model/Texture Map",
    "Character Model/Texture Map Culled",
    "Character Model/Texture Map Clipped",
    "Character Model/Texture Map Culled Clipped",
};
inline constexpr const char* kMaskShaderName = "Character Model/Mask";
// Logged once when the engine has no shader of a model material's name ({0}).
inline constexpr const char* kMissingShaderTemplate =
    "The shader \"{0}\" of the character model's materials is not in the bundle: list CharacterModel.dll "
    "under [[assemblies]]. Nothing is drawn without it.";
inline constexpr const char* kMainTextureProperty = "_MainTex";
inline constexpr const char* kChannelColorProperty = "_ChannelColor";
inline constexpr const char* kMaskMatrixProperty = "_MaskMatrix";
inline constexpr const char* kMaskCellProperty = "_MaskCell";
inline constexpr const char* kClipTextureProperty = "_ClipTexture";
inline constexpr const char* kClipMatrixProperty = "_ClipMatrix";
inline constexpr const char* kModeTextureProperty = "_ModeTexture";
inline constexpr const char* kModeMatrixProperty = "_ModeMatrix";
inline constexpr const char* kModeValueAProperty = "_ModeValueA";
inline constexpr const char* kModeValueBProperty = "_ModeValueB";
// The engine's render messages: drawing at once is only sound inside one.
inline constexpr const char* kRenderMessageNames[] = {"OnRenderObject", "OnPostRender"};
inline constexpr const char* kNotInRenderMessage =
    "A character model of render type 0 draws at once, so it must draw in a render message "
    "(OnRenderObject or OnPostRender); drawn elsewhere it does not show.";
// Texture settings' text form: the class, the separator, the mode's name.
inline constexpr const char* kTextureSettingsSeparator = ": ";
inline constexpr const char* kTextureModeNames[] = {"Plain", "Reserved", "Texture", "Matrix"};

// The masks (draw-mask). Logged when one colour channel would hold more clip
// contexts than fit ({0}: the count); written as an engine error when the
// device cannot render the masks of a clipped model.
inline constexpr const char* kTooManyMasksTemplate =
    "{0} clip contexts share one mask channel; at most 9 fit.";
inline constexpr const char* kMasksUnsupportedMessage =
    "This device cannot render into textures, so the clipping masks of character models are not drawn.";
} // namespace Puppet
