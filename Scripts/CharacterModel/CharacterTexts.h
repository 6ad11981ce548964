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

// The JSON reader's texts (motion-json). Every refusal is raised with one of
// these, then wrapped in kJsonAtLineFormat (line counted from 0, message).
inline constexpr const char* kJsonAtLineFormat = "JSON text refused at line %d: %s";
inline constexpr const char* kJsonCommaMessage = "A comma stands where a value should.";
inline constexpr const char* kJsonTrueCutMessage = "The text ends inside \"true\".";
inline constexpr const char* kJsonFalseCutMessage = "The text ends inside \"false\".";
inline constexpr const char* kJsonNullCutMessage = "The text ends inside \"null\".";
inline constexpr const char* kJsonUnicodeEscapeMessage = "The escape \\u is not supported.";
inline constexpr const char* kJsonBackslashAtEndMessage = "The text ends in a backslash.";
inline constexpr const char* kJsonOpenTextMessage = "A text lacks its closing quotation mark.";
inline constexpr const char* kJsonColonForKeyMessage = "A colon stands where a map's key should.";
inline constexpr const char* kJsonNoFirstKeyMessage = "The text ends where a map's first key should be.";
inline constexpr const char* kJsonNoNextKeyMessage = "The text ends where a map's next key should be.";
inline constexpr const char* kJsonBraceForColonMessage = "A map ends where a colon should follow its key.";
inline constexpr const char* kJsonNoColonMessage = "The text ends where a colon should follow a map's key.";
inline constexpr const char* kJsonUnterminatedMessage = "A list or map is not closed.";
inline constexpr const char* kJsonTooDeepFormat = "Lists and maps nest deeper than %d levels.";

// The model setting's key texts (motion-json); the writer writes the same.
// One text serves several places: name (model, hit areas, expressions), id
// (every identifier), file (expressions, motions), value (initial values,
// expression parameters), fade-in and fade-out (motion entries, expression
// files; the pose's fade key is kSettingFadeInKey too).
inline constexpr const char* kSettingNameKey = "name";
inline constexpr const char* kSettingModelKey = "model";
inline constexpr const char* kSettingTexturesKey = "textures";
inline constexpr const char* kSettingHitAreasKey = "hitAreas";
inline constexpr const char* kSettingIdKey = "id";
inline constexpr const char* kSettingPhysicsKey = "physics";
inline constexpr const char* kSettingPoseKey = "pose";
inline constexpr const char* kSettingExpressionsKey = "expressions";
inline constexpr const char* kSettingFileKey = "file";
inline constexpr const char* kSettingMotionsKey = "motions";
inline constexpr const char* kSettingSoundKey = "sound";
inline constexpr const char* kSettingFadeInKey = "fadeIn";
inline constexpr const char* kSettingFadeOutKey = "fadeOut";
inline constexpr const char* kSettingLayoutKey = "layout";
inline constexpr const char* kSettingInitParametersKey = "initialParameters";
inline constexpr const char* kSettingInitPartsVisibleKey = "initialPartVisibilities";
inline constexpr const char* kSettingValueKey = "value";
// A setting that is not one JSON object; an index getter on a member that is
// not a list, or a motion group the motions lack (printf, the key follows).
inline constexpr const char* kSettingNotObjectMessage = "The model setting is not a JSON object.";
inline constexpr const char* kSettingNoListFormat = "The model setting has no list \"%s\".";
inline constexpr const char* kSettingNoMotionGroupFormat = "The model setting has no motion group \"%s\".";

// An expression file's keys and calc words (motion-json); its fade times use
// kSettingFadeInKey and kSettingFadeOutKey, its parameters kSettingIdKey and
// kSettingValueKey. The combined format holds every expression by name
// beside the default entry, each with its own fade keys and parameter map.
inline constexpr const char* kExpressionParamsKey = "parameters";
inline constexpr const char* kExpressionCalcKey = "calc";
inline constexpr const char* kExpressionDefKey = "default";
inline constexpr const char* kExpressionCalcAdd = "add";
inline constexpr const char* kExpressionCalcMultiply = "multiply";
inline constexpr const char* kExpressionCalcSet = "set";
inline constexpr const char* kExpressionCombinedDefaultKey = "defaults";
inline constexpr const char* kExpressionCombinedFadeInKey = "fadeInTime";
inline constexpr const char* kExpressionCombinedFadeOutKey = "fadeOutTime";
inline constexpr const char* kExpressionCombinedParamsKey = "values";
// Refusals (printf): the member an expression parameter lacks; the parameter
// of a combined entry that the default entry lacks.
inline constexpr const char* kExpressionMissingMemberFormat = "An expression parameter lacks its \"%s\".";
inline constexpr const char* kExpressionNoDefaultFormat =
    "The default expression lacks the parameter \"%s\".";

// Motions, the motion queue and the eye blink.
// A motion file's parameter line whose name starts with this sets a part's
// visibility; the whole name is the parameter.
inline constexpr const char* kMotionVisibilityPrefix = "VISIBLE:";
// A line whose name starts with this 7-character prefix is a layout entry
// named by the rest; the keys below give its kind (100 to 105).
inline constexpr const char* kMotionLayoutPrefix = "LAYOUT:";
inline constexpr const char* kMotionLayoutAnchorX = "ANCHOR_X"; // 100
inline constexpr const char* kMotionLayoutAnchorY = "ANCHOR_Y"; // 101
inline constexpr const char* kMotionLayoutScaleX = "SCALE_X";   // 102
inline constexpr const char* kMotionLayoutScaleY = "SCALE_Y";   // 103
inline constexpr const char* kMotionLayoutX = "X";              // 104
inline constexpr const char* kMotionLayoutY = "Y";              // 105
// The directives' keywords, between the '$' and the '=' (or ':' for one parameter).
inline constexpr const char* kMotionFpsDirective = "fps";
inline constexpr const char* kMotionFadeInDirective = "fadein";
inline constexpr const char* kMotionFadeOutDirective = "fadeout";
// Logged (through the console) when a value line holds a byte that is neither a
// separator nor a number; the rest of the line is skipped. {0}: the line's parameter.
inline constexpr const char* kMotionBadValueTemplate =
    "A motion file's values of {0} hold a character that is not a number; the rest of the line is skipped.";
// Logged once when an entry's motion raises; the entry is finished. {0}: the error's message.
inline constexpr const char* kMotionFailedTemplate = "A motion failed to play and was stopped: {0}";
// The queue's debug lines: {0} the entry count, {1} the entry's number.
inline constexpr const char* kMotionStartedTemplate = "Motion queue ({0} entries): started motion {1}.";
inline constexpr const char* kMotionFadingTemplate = "Motion queue ({0} entries): motion {1} fades out.";
inline constexpr const char* kMotionRemovedTemplate = "Motion queue ({0} entries left): motion {1} finished.";
// The eye-open parameters the eye blink writes (1 open, 0 closed).
inline constexpr const char* kEyeOpenLeftId = "EyeOpenL";
inline constexpr const char* kEyeOpenRightId = "EyeOpenR";

// The model framework's resource access and model base.
// The resource platform removes every occurrence of the first text from the
// paths of bytes and text loads (motions, expressions, physics, pose, the
// setting) and of the second from texture paths; a model's path is used as
// it is. The writer names the setting's files to match the resources it stores.
inline constexpr const char* kResourceBytesSuffix = ".bytes";
inline constexpr const char* kResourceTextureSuffix = ".png";
// Raised (as the null-reference message, the path follows) when a path holds no text asset.
inline constexpr const char* kMissingTextAssetMessage = "No text asset at the resource path ";
// Logged while the character's debug switch is on. {0}: the path; {1}: the error's message.
inline constexpr const char* kLoadTextureTemplate = "Load texture: {0}";
inline constexpr const char* kLoadAudioClipTemplate = "Load audio clip: {0}";
inline constexpr const char* kAudioClipFailedTemplate = "The audio clip {0} could not be loaded: {1}";
// The model base's debug lines: put in front of the path each loader reads.
inline constexpr const char* kLoadModelPrefix = "Load model: ";
inline constexpr const char* kLoadTexturePrefix = "Load texture: ";
inline constexpr const char* kLoadMotionPrefix = "Load motion: ";
inline constexpr const char* kLoadExpressionPrefix = "Load expression: ";
inline constexpr const char* kLoadPosePrefix = "Load pose: ";
inline constexpr const char* kLoadPhysicsPrefix = "Load physics: ";
// Logged once through the platform when the runtime rejects a model file; the path follows.
inline constexpr const char* kModelRejectedPrefix = "The character model could not be loaded: ";

// The framework's matrices, physics and pose.
// A matrix's text form: each element of a row in this printf format, then the line break.
inline constexpr const char* kMatrixElementFormat = "%10.4f";
inline constexpr const char* kMatrixLineBreak = "\n";
// The physics file's keys. The id key is the one the setting and the expressions use.
inline constexpr const char* kPhysicsHairsKey = "hairs";
inline constexpr const char* kPhysicsSetupKey = "setup";
inline constexpr const char* kPhysicsLengthKey = "length";
inline constexpr const char* kPhysicsResistanceKey = "resistance";
inline constexpr const char* kPhysicsMassKey = "mass";
inline constexpr const char* kPhysicsSourcesKey = "src";
inline constexpr const char* kPhysicsTargetsKey = "targets";
inline constexpr const char* kPhysicsIdKey = kSettingIdKey;
inline constexpr const char* kPhysicsKindKey = "ptype";
inline constexpr const char* kPhysicsScaleKey = "scale";
inline constexpr const char* kPhysicsWeightKey = "weight";
// The kind words: sources x, y, angle (kinds 0, 1, 2); targets angle, angle velocity (0, 1).
inline constexpr const char* kPhysicsKindX = "x";
inline constexpr const char* kPhysicsKindY = "y";
inline constexpr const char* kPhysicsKindAngle = "angle";
inline constexpr const char* kPhysicsKindAngleVelocity = "angleVelocity";
// Logged as errors when a kind word is unknown ({0}: the word); the kind is 0 then.
inline constexpr const char* kPhysicsSourceKindTemplate =
    "A physics source's kind \"{0}\" is unknown; it reads as x.";
inline constexpr const char* kPhysicsTargetKindTemplate =
    "A physics target's kind \"{0}\" is unknown; it reads as angle.";
// The pose file's keys; the fade key is the expressions' fade-in key, the id key the shared one.
inline constexpr const char* kPoseFadeKey = kSettingFadeInKey;
inline constexpr const char* kPosePartsVisibleKey = "partsVisible";
inline constexpr const char* kPoseGroupKey = "group";
inline constexpr const char* kPoseIdKey = kPhysicsIdKey;
inline constexpr const char* kPoseLinkKey = "link";
// A part's visibility parameter is this prefix and the part's id, as in motion files.
inline constexpr const char* kPoseVisibilityPrefix = kMotionVisibilityPrefix;
// A physics or pose file that is not loaded: logged as an error once ({0}: the file, {1}: why). The
// reasons name the member by its path in the file, e.g. hairs[0].setup.mass.
inline constexpr const char* kPhysicsNotLoadedTemplate = "The physics file {0} was not loaded: {1}";
inline constexpr const char* kPoseNotLoadedTemplate = "The pose file {0} was not loaded: {1}";
inline constexpr const char* kMemberMissingFormat = "%s is missing";
inline constexpr const char* kMemberNotListFormat = "%s is not a list";
inline constexpr const char* kMemberNotFiniteFormat = "%s is not a finite number";
inline constexpr const char* kMemberNotPositiveFormat = "%s is not above 0";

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

// The names the model writer gives a character's voices (model-writer), relative
// to the character's folder: the folder, the stem and a number, then the
// separator and the text key of the spoken line when the motion has one, then
// the extension in the setting (the resource is the name without it). After
// the name's last '/' it splits at '_' into the stem and the key.
inline constexpr const char* kVoiceFolder = "sounds/";
inline constexpr const char* kVoiceStem = "voice";
inline constexpr const char* kVoiceKeySeparator = "_";
inline constexpr const char* kVoiceExtension = ".wav";

// Touches and tilt (char-input): the scene object whose camera decides how
// touches are located, logged (always) when it is not orthographic; the
// touch lines while the touch log is on ({0}, {1}: screen x and y; {2}, {3}:
// canvas x and y), the end line; while the log is on, the controller's line
// of a detected shake ({0}: the shake sum) and the character's shake line.
inline constexpr const char* kTouchCameraName = "TouchCamera";
inline constexpr const char* kPerspectiveTouchCameraMessage =
    "The touch camera is not orthographic: touches are located along its rays.";
inline constexpr const char* kTouchBeganTemplate = "touch began: screen ({0}, {1}) canvas ({2}, {3})";
inline constexpr const char* kTouchMovedTemplate = "touch moved: screen ({0}, {1}) canvas ({2}, {3})";
inline constexpr const char* kTouchEndedLine = "touch ended";
// The library's shader of the hit areas' outlines (Drawing/Shaders/Lines.shader).
inline constexpr const char* kLineShaderName = "Character Model/Lines";
inline constexpr const char* kShakeDetectedTemplate = "shake detected: {0}";
inline constexpr const char* kShakeLine = "shake";
} // namespace Puppet

namespace Puppet
{
// The character (char-core). The parameters it drives, as the sample's model
// and the writer name them.
inline constexpr const char* kParamHeadAngleX = "HeadAngleX";
inline constexpr const char* kParamHeadAngleY = "HeadAngleY";
inline constexpr const char* kParamHeadAngleZ = "HeadAngleZ";
inline constexpr const char* kParamBodyAngleX = "BodyAngleX";
inline constexpr const char* kParamEyeBallX = "EyeBallX";
inline constexpr const char* kParamEyeBallY = "EyeBallY";
inline constexpr const char* kParamBreath = "Breath";
inline constexpr const char* kParamMouthOpen = "MouthOpen";
// The setting's hit areas a tap or flick looks for.
inline constexpr const char* kHitAreaHead = "Head";
inline constexpr const char* kHitAreaBody = "Body";
// The motion groups the character starts: the default idle; by day period
// 0..3; by season (3 winter, 2 autumn, else spring and summer); character 1's
// two greeting stages; character 0's two bonus stages; the gestures; the first
// greeting of character 0 and the component's delayed motion.
inline constexpr const char* kGroupIdle = "idle";
inline constexpr const char* kGroupDayPeriods[] = {"morning", "midday", "evening", "night"};
inline constexpr const char* kGroupSpringSummer = "springSummer";
inline constexpr const char* kGroupAutumn = "autumn";
inline constexpr const char* kGroupWinter = "winter";
inline constexpr const char* kGroupGreetingStages[] = {"greetingStage1", "greetingStage2"};
inline constexpr const char* kGroupBonusStages[] = {"bonusStage1", "bonusStage2"};
inline constexpr const char* kGroupTapBody = "tap";
inline constexpr const char* kGroupFlickHead = "flickHead";
inline constexpr const char* kGroupShake = "shake";
inline constexpr const char* kGroupFirstGreeting = "greet";
inline constexpr const char* kGroupDelayed = "delayed";
// A loaded motion is kept under its group, this text and its index ("idle_0").
inline constexpr const char* kMotionKeySeparator = "_";
// Removed from a voice's name in the setting to give its resource (the extension).
inline constexpr const char* kSoundNamePattern = "\\.[A-Za-z0-9]+$";
// A voice's line key follows its name's last kSpeechKeySeparator and the
// first kVoiceKeySeparator after it ("sounds/voice3_HELLO" carries HELLO); a
// name without either has no key, and its voice plays without a line.
inline constexpr const char* kSpeechKeySeparator = "/";
// The character's lines. {0}, {1}: texts or numbers as each line says.
inline constexpr const char* kNoAudioSourceMessage =
    "The character has no audio source: its voices are not played.";
inline constexpr const char* kLoadSettingTemplate = "Load setting: {0}{1}";  // directory, file
inline constexpr const char* kSettingLoadedTemplate = "Setting loaded: {0}"; // file
inline constexpr const char* kNoModelMessage = "The character has no model to update.";
inline constexpr const char* kNoMotionFileTemplate = "No motion file for {0} {1}.";          // group, index
inline constexpr const char* kMotionRefusedTemplate = "Motion {0} refused at priority {1}."; // file, priority
inline constexpr const char* kMotionLoadFailedTemplate =
    "The motion {0} could not be loaded: {1}"; // file, why
inline constexpr const char* kMotionLoadedNothingMessage = "the file holds no motion";
inline constexpr const char* kMotionStartedLineTemplate =
    "Start motion {0} at priority {1}.";                              // key, priority
inline constexpr const char* kSoundTemplate = "Sound of {0}: {1}";    // group, sound
inline constexpr const char* kNoSoundTemplate = "No sound for {0}.";  // group
inline constexpr const char* kExpressionTemplate = "Expression: {0}"; // name
inline constexpr const char* kTapTemplate = "Tap at ({0}, {1})";      // view x, y
inline constexpr const char* kTapHeadLine = "Tap on the head";
inline constexpr const char* kTapBodyLine = "Tap on the body";
inline constexpr const char* kFlickTemplate = "Flick at ({0}, {1})"; // view x, y
inline constexpr const char* kFlickHeadLine = "Flick on the head";
// The model manager's and component's lines.
inline constexpr const char* kManagerAddTemplate = "Model manager: add character at index {0}";
inline constexpr const char* kManagerChangeTemplate = "Model manager: change from index {0}";
} // namespace Puppet
