#pragma once

// The widget kit's fixed texts: names the kit registers under and texts it
// logs, shared with the content builder and the checker so that they match
// what the library registers.
namespace WidgetKit
{
// The assembly file name a game's manifest and the loader know the library by.
inline constexpr const char* kAssemblyFileName = "WidgetKit.dll";
// Kit classes register under the empty managed namespace ("UIWidget").
inline constexpr const char* kManagedNamespace = "";
// Prefixes a short type name drops.
inline constexpr const char* kKitTypePrefix = "UI";
inline constexpr const char* kEngineTypePrefix = "OrvelEngine.";
// The layer a new UI hierarchy goes on when none is given.
inline constexpr const char* kDefaultUILayer = "UI";
// Tried when the default UI layer does not exist.
inline constexpr const char* kFallbackUILayer = "Default";
// The objects a new UI hierarchy's root is named, for the 3D and the 2D kind.
inline constexpr const char* kRoot3DName = "UI Root (3D)";
inline constexpr const char* kRoot2DName = "UI Root";

// Between names in hierarchy paths and callback names, and before a file name in the data folder.
inline constexpr const char* kPathSeparator = "/";
// Stands for a missing object in type and callback names.
inline constexpr const char* kNoObjectName = "Null";
// The message a root sends through its hierarchy when its scale changes, the rects' anchor update.
inline constexpr const char* kAnchorUpdateMessage = "RefreshAnchors";
// Logged when a root is asked to broadcast with an argument and none is given.
inline constexpr const char* kBroadcastWithoutArgument =
    "A root broadcast needs an argument; nothing was sent";
// Logged, with the component as context, when a pixel camera sits under a root.
inline constexpr const char* kPixelCameraUnderRootWarning =
    "UIPixelCamera is disabled under a UIRoot: the root scales its hierarchy itself";
// The method names a frame of widget and panel life is run through at once.
inline constexpr const char* kLifecycleStart = "Start";
inline constexpr const char* kLifecycleUpdate = "Update";
inline constexpr const char* kLifecycleLateUpdate = "LateUpdate";
// Around the tween type and the object's path when a tween cannot be added.
inline constexpr const char* kTweenNotAddedBefore = "Unable to add ";
inline constexpr const char* kTweenNotAddedAfter = " to ";
// A volume tween on an object without an audio source.
inline constexpr const char* kTweenVolumeWithoutSource = "TweenVolume needs an AudioSource on its object";
// The tag a snapshot point gives its object.
inline constexpr const char* kSnapshotTag = "EditorOnly";
// Followed by the layer number when no camera draws a layer.
inline constexpr const char* kNoCameraForLayer = "No camera renders layer ";
// Followed by the name when a file name is empty, "." or "..", or holds a separator.
inline constexpr const char* kNotAPlainFileName = "Not a plain file name: ";
// Logged when files are asked for and the platform gives no data folder.
inline constexpr const char* kNoDataFolder = "There is no persistent data folder to keep files in";
// Followed by the path when a file cannot be written.
inline constexpr const char* kFileNotWritten = "Unable to write ";
// Ends the temporary file a save writes before renaming it over the target.
inline constexpr const char* kSavingSuffix = ".saving";

// Callback lists. Between the entries of a list of types or objects in a logged text.
inline constexpr const char* kListSeparator = ", ";
// A record's text: the target's short type name, then the path separator and the method name, or this
// suffix without a method name; this text alone for a plain callback that has no script component.
inline constexpr const char* kDelegateNoMethodSuffix = "/[delegate]";
inline constexpr const char* kDelegateRawText = "[delegate]";
// Hashed once: every callback record shares this hash code.
inline constexpr const char* kDelegateHashSeed = "EventDelegate";
// Around the method name and the target's type when binding finds no method.
inline constexpr const char* kDelegateNotFoundBefore = "Could not find method '";
inline constexpr const char* kDelegateNotFoundAfter = "' on ";
// After the type and method name when the bound method returns a value.
inline constexpr const char* kDelegateMustReturnNothing = " must return nothing to be used as a callback";
// A call whose arguments do not fit: the opening, then what the method expects and what it received.
inline constexpr const char* kDelegateCallFailed = "Failed to call ";
inline constexpr const char* kDelegateMessageSeparator = ": ";
inline constexpr const char* kDelegateExpected = "\n  Expected: ";
inline constexpr const char* kDelegateReceived = "\n  Received: ";
inline constexpr const char* kDelegateNoArguments = "no arguments";
// Warned when a callback is added to a list that does not exist.
inline constexpr const char* kDelegateNullList = "Attempting to add a callback to a list that does not exist";

// Member references: hashed once for every reference's hash code; the text of a reference without a member
// name follows the component's short type name; a null value converted to text; the conversion error is
// the first piece, the value's type, the second piece and the member's type.
inline constexpr const char* kMemberReferenceHashSeed = "MemberReference";
inline constexpr const char* kMemberNoNameSuffix = "/[member]";
inline constexpr const char* kNullText = "null";
inline constexpr const char* kCannotConvertBefore = "Unable to convert ";
inline constexpr const char* kCannotConvertAfter = " to ";

// The debug overlay's object, and the text before the hovered object's path.
inline constexpr const char* kDebugOverlayName = "_WidgetDebug";
inline constexpr const char* kDebugHoveredPrefix = "Last Hit: ";

// Hexadecimal forms (printf) of a byte, a colour without alpha and a packed colour.
inline constexpr const char* kHex8Format = "%02X";
inline constexpr const char* kHex24Format = "%06X";
inline constexpr const char* kHex32Format = "%08X";
// Between the groups of eight digits of a binary text.
inline constexpr const char* kBinaryGroupSeparator = " ";

// Text tables: a key = value line starting with the comment prefix is skipped; the escaped line break
// stands for a line break inside one line; a doubled quotation mark inside a quoted CSV field is one.
inline constexpr const char16_t* kTableCommentPrefix = u"//";
inline constexpr const char16_t* kTableEscapedLineBreak = u"\\n";
inline constexpr const char16_t* kTableLineBreak = u"\n";
// Followed by the line number when a CSV text ends inside a quoted field; the record keeps what was read.
inline constexpr const char* kOpenQuotedField =
    "A quoted field is still open at the end of the table; it opened on line ";
// Localization: the CSV table's resource, the preference the chosen language is kept under, the language
// asked for when none is kept, the suffix of a key's variant and the message every root hierarchy gets
// when the language changes.
inline constexpr const char* kLocalizationResource = "Localization";
inline constexpr const char* kLanguagePreference = "Language";
inline constexpr const char* kDefaultLanguage = "English";
inline constexpr const char16_t* kLocalizationVariantSuffix = u".variant";
inline constexpr const char* kLocalizeMessage = "OnLocalize";
// Logged by a look-up without any table, after a language a table lacks, and for a repeated CSV key or
// header language (the first column of that name keeps it).
inline constexpr const char* kNoLocalizationData = "Localization has no table loaded";
inline constexpr const char* kLanguageNotFound = "Localization has no language ";
inline constexpr const char* kRepeatedLocalizationKey =
    "A localization key appears twice; its later record is kept: ";
inline constexpr const char* kRepeatedLanguage = "A localization table names a language twice: ";

// Text fields. The class, the minus, decimal-point and apostrophe texts validation allows once, the
// text a hidden keyboard box holds so that a deletion shows as a shorter text, the line break Return
// inserts, the text one keyboard platform puts in place of a space and the space it stands for, the mask
// a password shows per character and the one for fonts without '*', the overlays' object names and the
// warning, with the field as context, when a justified label is made left-aligned.
inline constexpr const char* kInputClassName = "UIInput";
inline constexpr const char16_t* kInputMinus = u"-";
inline constexpr const char16_t* kInputDecimalPoint = u".";
inline constexpr const char16_t* kInputApostrophe = u"'";
inline constexpr const char16_t* kInputHiddenPlaceholder = u"|";
inline constexpr const char16_t* kInputLineBreak = u"\n";
inline constexpr const char16_t* kInputPlatformSpace = u"\u00A0";
inline constexpr const char16_t* kInputPlainSpace = u" ";
inline constexpr const char16_t* kInputMask = u"*";
inline constexpr const char16_t* kInputFallbackMask = u"-";
inline constexpr const char* kInputHighlightName = "Input Highlight";
inline constexpr const char* kInputCaretName = "Input Caret";
inline constexpr const char* kInputJustifiedWarning =
    "A text field's label cannot be justified; it is left-aligned instead";

// Logged, with the widget as context, when a widget is moved to its panel's layer.
inline constexpr const char* kLayerMismatchWarning =
    "The widget's layer differs from its panel's; the widget is moved to the panel's layer";
// Follow the widget's type name when a widget type cannot take a material, texture or shader.
inline constexpr const char* kNoMaterialSetter = " does not support setting the material";
inline constexpr const char* kNoTextureSetter = " does not support setting the main texture";
inline constexpr const char* kNoShaderSetter = " does not support setting the shader";
// Logged once per image widget, with the widget as context, when its fill would pass the vertices one
// draw call takes: the quads beyond are left out.
inline constexpr const char* kFillLimitWarning =
    "The image needs more vertices than a draw call takes; the quads beyond the limit are left out";

// The kit's shaders: the default one (texture times vertex colour, blended) and the one for
// textures of premultiplied alpha, whose name holds the premultiplied marker.
inline constexpr const char* kDefaultShaderName = "Widget Kit/Default";
inline constexpr const char* kPremultipliedMarker = "Premultiplied";
inline constexpr const char* kPremultipliedShaderName = "Widget Kit/Premultiplied Default";
// The engine's font shader, which bitmap fonts' materials use: the kit carries its clip and mask variants.
inline constexpr const char* kFontShaderName = "GUI/Text Shader";
// A clip variant's name: the prefix, the base name, the separator and the number of nested clipping
// panels (1 to 4); the mask variant's: the prefix, the base name and the mask suffix.
inline constexpr const char* kHiddenShaderPrefix = "Hidden/";
inline constexpr const char* kClipCountSeparator = " ";
inline constexpr const char* kTextureMaskSuffix = " (Texture Mask)";
inline constexpr int kMaxClipLevels = 4;
// Per clip level, from the draw call's own panel outwards: the range (offset x, y and scale z, w into
// the panel's square) and the arguments (edge sharpness x, y and the sine and cosine of the turn).
inline constexpr const char* kClipRangeNames[kMaxClipLevels] = {"_WidgetClipRange0", "_WidgetClipRange1",
                                                                "_WidgetClipRange2", "_WidgetClipRange3"};
inline constexpr const char* kClipArgsNames[kMaxClipLevels] = {"_WidgetClipArgs0", "_WidgetClipArgs1",
                                                               "_WidgetClipArgs2", "_WidgetClipArgs3"};
// The mask variant's mask, whose alpha scales the widget's.
inline constexpr const char* kClipTextureName = "_WidgetClipTexture";

// Inline text codes. Each starts with '[' and ends with ']'; they must not collide with each other,
// with the pop code or with an alpha code (two hexadecimal digits). Style codes in the order bold,
// italic, underline, strike-through, ignore-tint; script codes subscript, superscript; end codes
// end of subscript, end of superscript, end of link.
inline constexpr const char16_t* kPopCode = u"[-]";
// An alpha code of 0: the text after it is laid out but not seen.
inline constexpr const char16_t* kInvisibleTextCode = u"[00]";
inline constexpr const char16_t* kStyleOnCodes[5] = {u"[b]", u"[i]", u"[u]", u"[s]", u"[c]"};
inline constexpr const char16_t* kStyleOffCodes[5] = {u"[/b]", u"[/i]", u"[/u]", u"[/s]", u"[/c]"};
inline constexpr const char16_t* kScriptCodes[2] = {u"[sub]", u"[sup]"};
inline constexpr const char16_t* kEndCodes[3] = {u"[/sub]", u"[/sup]", u"[/url]"};
// A link code runs from this opener to the next ']'.
inline constexpr const char16_t* kLinkOpener = u"[url=";

// The stored field names of the font asset and its records, shared with the content builder that writes them.
inline constexpr const char* kGlyphFieldIndex = "index";
inline constexpr const char* kGlyphFieldX = "x";
inline constexpr const char* kGlyphFieldY = "y";
inline constexpr const char* kGlyphFieldWidth = "width";
inline constexpr const char* kGlyphFieldHeight = "height";
inline constexpr const char* kGlyphFieldOffsetX = "offsetX";
inline constexpr const char* kGlyphFieldOffsetY = "offsetY";
inline constexpr const char* kGlyphFieldAdvance = "advance";
inline constexpr const char* kGlyphFieldChannel = "channel";
inline constexpr const char* kGlyphFieldKerning = "kerning";
inline constexpr const char* kFontDataFieldSize = "size";
inline constexpr const char* kFontDataFieldBaseOffset = "baseOffset";
inline constexpr const char* kFontDataFieldTextureWidth = "textureWidth";
inline constexpr const char* kFontDataFieldTextureHeight = "textureHeight";
inline constexpr const char* kFontDataFieldSpriteName = "spriteName";
inline constexpr const char* kFontDataFieldGlyphs = "glyphs";
inline constexpr const char* kSymbolFieldSequence = "sequence";
inline constexpr const char* kSymbolFieldSpriteName = "spriteName";
inline constexpr const char* kFontFieldMaterial = "material";
inline constexpr const char* kFontFieldGlyphArea = "glyphArea";
inline constexpr const char* kFontFieldFontData = "fontData";
inline constexpr const char* kFontFieldAtlas = "atlas";
inline constexpr const char* kFontFieldRedirect = "redirect";
inline constexpr const char* kFontFieldSymbols = "symbols";
inline constexpr const char* kFontFieldEngineFont = "engineFont";
inline constexpr const char* kFontFieldEngineFontSize = "engineFontSize";
inline constexpr const char* kFontFieldEngineFontStyle = "engineFontStyle";
// Logged, with the font as context, when a redirect would lead back to the font.
inline constexpr const char* kFontRedirectCycleError =
    "A font cannot redirect to a font whose redirects lead back to it; the redirect is unchanged";
// Marks the shaders of packed fonts, whose glyphs lie in one colour channel each.
inline constexpr const char* kPackedFontMarker = "Packed";
// The font asset's class, the script a built font's prefab holds.
inline constexpr const char* kFontClassName = "UIFont";

// The text widget's class and its stored fields, in declaration order, as scene entries name them.
inline constexpr const char* kLabelClassName = "UILabel";
inline constexpr const char* kLabelFieldCrispMode = "crispMode";
inline constexpr const char* kLabelFieldEngineFont = "engineFont";
inline constexpr const char* kLabelFieldBitmapFont = "bitmapFont";
inline constexpr const char* kLabelFieldContent = "content";
inline constexpr const char* kLabelFieldRequestedSize = "requestedSize";
inline constexpr const char* kLabelFieldRequestedStyle = "requestedStyle";
inline constexpr const char* kLabelFieldTextAlignment = "textAlignment";
inline constexpr const char* kLabelFieldEncodingEnabled = "encodingEnabled";
inline constexpr const char* kLabelFieldLineLimit = "lineLimit";
inline constexpr const char* kLabelFieldEffectMode = "effectMode";
inline constexpr const char* kLabelFieldEffectTint = "effectTint";
inline constexpr const char* kLabelFieldSymbolMode = "symbolMode";
inline constexpr const char* kLabelFieldEffectOffset = "effectOffset";
inline constexpr const char* kLabelFieldOverflowMethod = "overflowMethod";
inline constexpr const char* kLabelFieldMaterialOverride = "materialOverride";
inline constexpr const char* kLabelFieldGradientEnabled = "gradientEnabled";
inline constexpr const char* kLabelFieldGradientUpper = "gradientUpper";
inline constexpr const char* kLabelFieldGradientLower = "gradientLower";
inline constexpr const char* kLabelFieldCharSpacing = "charSpacing";
inline constexpr const char* kLabelFieldLineSpacing = "lineSpacing";
inline constexpr const char* kLabelFieldFineSpacingEnabled = "fineSpacingEnabled";
inline constexpr const char* kLabelFieldCharSpacingFine = "charSpacingFine";
inline constexpr const char* kLabelFieldLineSpacingFine = "lineSpacingFine";
inline constexpr const char* kLabelFieldLegacyShrinkToFit = "legacyShrinkToFit";
inline constexpr const char* kLabelFieldLegacyMaxLineWidth = "legacyMaxLineWidth";
inline constexpr const char* kLabelFieldLegacyMaxLineHeight = "legacyMaxLineHeight";
inline constexpr const char* kLabelFieldLegacyLineWidth = "legacyLineWidth";
inline constexpr const char* kLabelFieldLegacyMultiline = "legacyMultiline";
// Inside a link code, ends its address; a value's text for the current progress bar (printf) and
// what follows its percentage.
inline constexpr const char16_t* kLinkAddressEnd = u"]";
inline constexpr const char* kProgressFormat = "%.2f";
inline constexpr const char16_t* kPercentSuffix = u"%";
// The characters that end a word under a point (spaces and line feeds start one).
inline constexpr const char16_t* kWordEndCharacters = u" \n.,";

// Draw calls. An older shader name fragment, read as its current form when a variant is chosen.
inline constexpr const char* kLegacyShaderFragment = "WidgetKit/";
inline constexpr const char* kCurrentShaderFragment = "Widget Kit/";
// Ends the name of a single-level soft-clip shader of the older kind, and its sharpness vector.
inline constexpr const char* kSoftClipSuffix = " (SoftClip)";
inline constexpr const char* kLegacyClipSharpnessName = "_ClipSharpness";
// Starts the names of the materials and meshes draw calls make; the mesh's without a material.
inline constexpr const char* kGeneratedNamePrefix = "[Widget Kit] ";
inline constexpr const char* kDefaultMeshName = "[Widget Kit] Mesh";
// Around the clip count when no shader at all is found for a batch's material.
inline constexpr const char* kMissingClipVariantBefore = ": no shader found for ";
inline constexpr const char* kMissingClipVariantAfter = " nested clipping panels; the material keeps its own";
// Followed by the vertex count when streams are not whole quads of matching counts.
inline constexpr const char* kBadStreamCounts =
    "Widget streams are not whole quads of matching counts, vertices: ";
// Followed by the vertex count when a draw call is asked for 65,000 or more.
inline constexpr const char* kTooManyVertices = "Too many vertices for one draw call, vertices: ";
// Logged, with the panel as context, when nested clipping panels are turned about x or y.
inline constexpr const char* kRotatedClipWarning =
    "Nested clipping panels are turned about x or y; only their turn about z clips";

// The sprite atlas and its stored records, as the content builder writes them: the script's class,
// the atlas's fields and each sprite record's fields, in their declaration order.
inline constexpr const char* kAtlasClassName = "UIAtlas";
inline constexpr const char* kAtlasFieldMaterial = "material";
inline constexpr const char* kAtlasFieldSprites = "sprites";
inline constexpr const char* kAtlasFieldPixelScale = "pixelScale";
inline constexpr const char* kSpriteFieldName = "name";
inline constexpr const char* kSpriteFieldX = "x";
inline constexpr const char* kSpriteFieldY = "y";
inline constexpr const char* kSpriteFieldWidth = "width";
inline constexpr const char* kSpriteFieldHeight = "height";
inline constexpr const char* kSpriteFieldBorderLeft = "borderLeft";
inline constexpr const char* kSpriteFieldBorderRight = "borderRight";
inline constexpr const char* kSpriteFieldBorderTop = "borderTop";
inline constexpr const char* kSpriteFieldBorderBottom = "borderBottom";
inline constexpr const char* kSpriteFieldPaddingLeft = "paddingLeft";
inline constexpr const char* kSpriteFieldPaddingRight = "paddingRight";
inline constexpr const char* kSpriteFieldPaddingTop = "paddingTop";
inline constexpr const char* kSpriteFieldPaddingBottom = "paddingBottom";
// The name a new sprite record, new or old format, starts with.
inline constexpr const char* kDefaultSpriteName = "Sprite";
// Logged, with the atlas as context, when a redirect would lead back to the atlas itself.
inline constexpr const char* kAtlasRedirectCycle =
    "The atlas redirect would close a cycle back to this atlas; the redirect is left as it was";

// The event camera's notifications: the message each kind is sent by, shared with every receiver.
inline constexpr const char* kHoverMessage = "OnHover";
inline constexpr const char* kPressMessage = "OnPress";
inline constexpr const char* kSelectMessage = "OnSelect";
inline constexpr const char* kClickMessage = "OnClick";
inline constexpr const char* kDoubleClickMessage = "OnDoubleClick";
inline constexpr const char* kLongPressMessage = "OnLongPress";
// Sent by the controls that take text or a choice when it is confirmed.
inline constexpr const char* kSubmitMessage = "OnSubmit";
inline constexpr const char* kDragStartMessage = "OnDragStart";
inline constexpr const char* kDragMessage = "OnDrag";
inline constexpr const char* kDragOverMessage = "OnDragOver";
inline constexpr const char* kDragOutMessage = "OnDragOut";
inline constexpr const char* kDragEndMessage = "OnDragEnd";
inline constexpr const char* kDropMessage = "OnDrop";
inline constexpr const char* kKeyMessage = "OnKey";
inline constexpr const char* kScrollMessage = "OnScroll";
inline constexpr const char* kTooltipMessage = "OnTooltip";
// The one further notification the event forwarder receives and re-sends under this name;
// nothing else in the kit sends or handles it.
inline constexpr const char* kForwardedExtraMessage = "OnForwardedEvent";
// The message a toggle without change callbacks sends its legacy receiver, with the new state.
inline constexpr const char* kToggleLegacyMessage = "OnToggleChanged";
// The input axes an event camera reads by default: the project's scroll wheel and the two stick axes.
inline constexpr const char* kScrollAxisName = "Mouse ScrollWheel";
inline constexpr const char* kVerticalAxisName = "Vertical";
inline constexpr const char* kHorizontalAxisName = "Horizontal";
// The material colour a tinting button starts from when its target has no widget.
inline constexpr const char* kMainColorProperty = "_Color";
// The centring component's warnings: without a scroll view above it (its own type and the
// view's go between the pieces), and asked to page without a sorted grid on its object.
inline constexpr const char* kCentringNeedsBefore = "";
inline constexpr const char* kCentringNeedsMiddle = " needs a ";
inline constexpr const char* kCentringNeedsAfter =
    " on its object or an object above it to centre on a child";
inline constexpr const char* kPagingNeedsSortedGrid =
    "Moving one item per swipe needs a UIGrid with a sorting other than none on the centring object";

// Drag controls.
// Follows the object's path, with the camera as context, when a draggable camera has no bounds root.
inline constexpr const char* kDraggableCameraNoRoot =
    " needs a root for its bounds (rootForBounds); it is switched off";
} // namespace WidgetKit
