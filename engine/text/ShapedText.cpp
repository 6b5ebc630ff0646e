#include "engine/text/ShapedText.h"

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"

#include <fribidi.h>
#include <hb.h>

#include <list>
#include <map>
#include <string>
#include <unordered_map>

namespace engine {

namespace {

// Whitespace a line may break after; the no-break spaces are left out on purpose.
bool IsBreakingSpace(char32_t c) {
    return c == U' ' || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200B) ||
           c == 0x205F || c == 0x3000;
}

bool IsThai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

bool IsMark(hb_unicode_funcs_t* unicode, char32_t c) {
    switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

// Characters that join the cluster before them whatever their script: marks, joiners and
// variation selectors take the face of their base.
bool ExtendsCluster(hb_unicode_funcs_t* unicode, char32_t c) {
    return IsMark(unicode, c) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

// Thai is written without spaces between words, and finding words needs a dictionary. Lines
// break instead between Thai syllable clusters: a line may start at a Thai character that begins
// a grapheme cluster (never at a combining vowel or tone mark, which stack on their base), except
//  - right after a leading vowel (U+0E40-U+0E44), which is written before the consonant it is
//    read after and so belongs to the cluster that follows it, and
//  - at a vowel or sign that completes the syllable before it: SARA A (U+0E30), SARA AA (U+0E32),
//    SARA AM (U+0E33), LAKKHANGYAO (U+0E45), MAIYAMOK (U+0E46) and PAIYANNOI (U+0E2F).
// A break must also fall where a shaped cluster starts, so no ligature or stacked mark is split.
bool ThaiGlued(char32_t before, char32_t at) {
    if (before >= 0x0E40 && before <= 0x0E44) {
        return true;
    }
    switch (at) {
    case 0x0E2F:
    case 0x0E30:
    case 0x0E32:
    case 0x0E33:
    case 0x0E45:
    case 0x0E46:
        return true;
    default:
        return false;
    }
}

bool ThaiBreakBetween(hb_unicode_funcs_t* unicode, char32_t before, char32_t at) {
    return IsThai(before) && IsThai(at) && !IsMark(unicode, at) && !ThaiGlued(before, at);
}

constexpr float kSpriteAdvance = 1.0f;  // an inline sprite is one em square

bool SameShapingStyle(const RichTextStyle& a, const RichTextStyle& b) {
    return a.bold == b.bold && a.sizeMode == b.sizeMode && a.sizeValue == b.sizeValue;
}

hb_buffer_t* SharedBuffer() {
    static hb_buffer_t* buffer = hb_buffer_create();
    return buffer;
}

void ShapeRun(const std::u32string& text, const ShapedParagraph& paragraph, hb_script_t script, ShapedRun& run) {
    hb_buffer_t* buffer = SharedBuffer();
    hb_buffer_clear_contents(buffer);
    const auto* paragraphText = reinterpret_cast<const std::uint32_t*>(text.data() + paragraph.start);
    hb_buffer_add_utf32(buffer, paragraphText, paragraph.end - paragraph.start, static_cast<unsigned>(run.start - paragraph.start),
                        run.end - run.start);
    hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_shape(run.font->hbFont(), buffer, nullptr, 0);

    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const float em = static_cast<float>(run.font->unitsPerEm());
    run.glyphs.resize(count);
    for (unsigned int k = 0; k < count; ++k) {
        ShapedGlyph& glyph = run.glyphs[k];
        glyph.glyph = infos[k].codepoint;
        glyph.cluster = paragraph.start + static_cast<int>(infos[k].cluster);
        glyph.advance = static_cast<float>(positions[k].x_advance) / em;
        glyph.offsetX = static_cast<float>(positions[k].x_offset) / em;
        glyph.offsetY = static_cast<float>(positions[k].y_offset) / em;
    }
}

void ShapeParagraph(ShapedText& shaped, ShapedParagraph& paragraph, const TextSettings& settings) {
    const RichText& rich = shaped.rich;
    const int length = paragraph.end - paragraph.start;
    paragraph.baseLevel = settings.direction == TextDirection::RightToLeft ? 1 : 0;
    if (length == 0) {
        return;
    }
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    FontLibrary& fonts = FontLibrary::Get();
    const auto at = [](int k) { return static_cast<std::size_t>(k); };

    // Levels.
    const auto* chars = reinterpret_cast<const FriBidiChar*>(rich.text.data() + paragraph.start);
    std::vector<FriBidiCharType> types(at(length));
    std::vector<FriBidiBracketType> brackets(at(length));
    std::vector<FriBidiLevel> levels(at(length), static_cast<FriBidiLevel>(paragraph.baseLevel));
    fribidi_get_bidi_types(chars, length, types.data());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType base = settings.direction == TextDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                          : settings.direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                                             : FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), static_cast<FriBidiLevel>(paragraph.baseLevel));
    } else {
        paragraph.baseLevel = FRIBIDI_IS_RTL(base) ? 1 : 0;
    }

    // Scripts: common and inherited characters take the script before them (after them at the start).
    std::vector<hb_script_t> scripts(at(length));
    std::vector<hb_script_t> own(at(length));
    hb_script_t last = HB_SCRIPT_COMMON;
    for (int k = 0; k < length; ++k) {
        own[at(k)] = hb_unicode_script(unicode, chars[k]);
        const hb_script_t script = own[at(k)];
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) {
            last = script;
        }
        scripts[at(k)] = last;
    }
    hb_script_t following = HB_SCRIPT_LATIN;
    for (int k = length - 1; k >= 0; --k) {
        if (scripts[at(k)] == HB_SCRIPT_COMMON) {
            scripts[at(k)] = following;
        } else {
            following = scripts[at(k)];
        }
    }

    // Faces: marks, joiners, sprites and neutral characters the face before them can draw stay
    // in that face, so a run is not cut inside a cluster or at every space.
    std::vector<const Font*> faces(at(length), nullptr);
    const Font* const preferredFaces[2] = {fonts.Resolve(settings.font, false), fonts.Resolve(settings.font, true)};
    for (int k = 0; k < length; ++k) {
        const int index = paragraph.start + k;
        const char32_t c = chars[k];
        const RichTextStyle& style = rich.styles[rich.style[at(index)]];
        const Font* previous = k > 0 ? faces[at(k - 1)] : nullptr;
        const bool sameWeight = k > 0 && rich.styles[rich.style[at(index - 1)]].bold == style.bold;
        const bool neutral = own[at(k)] == HB_SCRIPT_COMMON || own[at(k)] == HB_SCRIPT_INHERITED;
        if (previous != nullptr && sameWeight &&
            (ExtendsCluster(unicode, c) || c == RichText::kSpriteCharacter || (neutral && previous->HasGlyph(c)))) {
            faces[at(k)] = previous;
            continue;
        }
        const Font* preferred = preferredFaces[style.bold ? 1 : 0];
        faces[at(k)] = c == RichText::kSpriteCharacter
                           ? preferred
                           : fonts.FontFor(c, static_cast<std::uint32_t>(scripts[at(k)]), preferred, style.bold);
    }

    // Runs.
    int runStart = 0;
    for (int k = 1; k <= length; ++k) {
        bool split = k == length;
        if (!split) {
            const RichTextStyle& a = rich.styles[rich.style[at(paragraph.start + k - 1)]];
            const RichTextStyle& b = rich.styles[rich.style[at(paragraph.start + k)]];
            split = levels[at(k)] != levels[at(k - 1)] || scripts[at(k)] != scripts[at(k - 1)] ||
                    faces[at(k)] != faces[at(k - 1)] || !SameShapingStyle(a, b);
        }
        if (!split) {
            continue;
        }
        ShapedRun run;
        run.start = paragraph.start + runStart;
        run.end = paragraph.start + k;
        run.level = static_cast<std::uint8_t>(levels[at(runStart)]);
        run.font = faces[at(runStart)];
        run.style = rich.style[at(run.start)];
        if (run.font != nullptr) {
            ShapeRun(rich.text, paragraph, scripts[at(runStart)], run);
        }
        paragraph.runs.push_back(std::move(run));
        runStart = k;
    }

    // Cluster starts, advances and sprites.
    for (ShapedRun& run : paragraph.runs) {
        for (ShapedGlyph& glyph : run.glyphs) {
            if (rich.text[at(glyph.cluster)] == RichText::kSpriteCharacter && !rich.styles[rich.style[at(glyph.cluster)]].sprite.empty()) {
                glyph.sprite = true;
                glyph.advance = kSpriteAdvance;
                glyph.offsetX = 0.0f;
                glyph.offsetY = 0.0f;
            }
            shaped.flags[at(glyph.cluster)] |= ShapedText::ClusterStart;
            shaped.advance[at(glyph.cluster)] += glyph.advance;
        }
    }

    // Line-break opportunities.
    for (int k = 0; k < length; ++k) {
        const int index = paragraph.start + k;
        if (IsBreakingSpace(chars[k])) {
            shaped.flags[at(index)] |= ShapedText::Space;
        }
        if (k == 0 || !(shaped.flags[at(index)] & ShapedText::ClusterStart)) {
            continue;
        }
        const bool afterSpace = IsBreakingSpace(chars[k - 1]) && !IsBreakingSpace(chars[k]);
        if (afterSpace || ThaiBreakBetween(unicode, chars[k - 1], chars[k])) {
            shaped.flags[at(index)] |= ShapedText::BreakBefore;
        }
        // A forced split keeps a Thai syllable's leading and completing vowels on its line too.
        if (!ThaiGlued(chars[k - 1], chars[k])) {
            shaped.flags[at(index)] |= ShapedText::SplitBefore;
        }
    }
}

// The most recently used shaped texts, by text and shaping settings.
class ShapedTextCache {
public:
    static constexpr std::size_t kCapacity = 512;

    std::shared_ptr<const ShapedText> Find(const std::string& key) {
        auto found = _entries.find(key);
        if (found == _entries.end()) {
            return nullptr;
        }
        _order.splice(_order.begin(), _order, found->second.second);
        return found->second.first;
    }
    void Add(const std::string& key, std::shared_ptr<const ShapedText> shaped) {
        _order.push_front(key);
        _entries[key] = {std::move(shaped), _order.begin()};
        if (_entries.size() > kCapacity) {
            _entries.erase(_order.back());
            _order.pop_back();
        }
    }
    void Clear() {
        _entries.clear();
        _order.clear();
    }
    std::uint64_t fontRevision = 0;

private:
    std::list<std::string> _order;
    std::unordered_map<std::string, std::pair<std::shared_ptr<const ShapedText>, std::list<std::string>::iterator>> _entries;
};

ShapedTextCache& Cache() {
    static ShapedTextCache cache;
    return cache;
}

} // namespace

std::shared_ptr<const ShapedText> ShapedText::Shape(std::string_view utf8, const TextSettings& settings) {
    auto shaped = std::make_shared<ShapedText>();
    shaped->rich = RichText::Parse(utf8, settings.richText, settings.bold);
    shaped->baseFont = FontLibrary::Get().Resolve(settings.font, settings.bold);
    const std::size_t length = shaped->rich.text.size();
    shaped->advance.assign(length, 0.0f);
    shaped->flags.assign(length, 0);
    if (shaped->rich.styles.empty()) {
        shaped->rich.styles.emplace_back();
    }
    int start = 0;
    for (std::size_t k = 0; k <= length; ++k) {
        if (k == length || shaped->rich.text[k] == U'\n') {
            ShapedParagraph paragraph;
            paragraph.start = start;
            paragraph.end = static_cast<int>(k);
            if (shaped->baseFont != nullptr) {
                ShapeParagraph(*shaped, paragraph, settings);
            }
            shaped->paragraphs.push_back(std::move(paragraph));
            start = static_cast<int>(k) + 1;
        }
    }
    return shaped;
}

std::shared_ptr<const ShapedText> ShapedText::Get(std::string_view utf8, const TextSettings& settings) {
    ShapedTextCache& cache = Cache();
    const std::uint64_t revision = FontLibrary::Get().revision();
    if (cache.fontRevision != revision) {
        cache.Clear();
        cache.fontRevision = revision;
    }
    std::string key;
    key.reserve(settings.font.size() + utf8.size() + 4);
    key += settings.font;
    key += '\x1f';
    key += settings.bold ? 'b' : '-';
    key += settings.richText ? 'r' : '-';
    key += static_cast<char>('0' + static_cast<int>(settings.direction));
    key += utf8;
    if (std::shared_ptr<const ShapedText> found = cache.Find(key)) {
        return found;
    }
    std::shared_ptr<const ShapedText> shaped = Shape(utf8, settings);
    cache.Add(key, shaped);
    return shaped;
}

void ShapedText::ClearCache() { Cache().Clear(); }

const std::vector<ShapedGlyph>& ShapedText::Ellipsis(const Font* font) {
    static std::map<const Font*, std::vector<ShapedGlyph>> shapedByFont;
    auto found = shapedByFont.find(font);
    if (found != shapedByFont.end()) {
        return found->second;
    }
    std::vector<ShapedGlyph>& glyphs = shapedByFont[font];
    if (font == nullptr) {
        return glyphs;
    }
    const std::u32string text = font->HasGlyph(U'\u2026') ? std::u32string(U"\u2026") : std::u32string(U"...");
    ShapedParagraph paragraph;
    paragraph.start = 0;
    paragraph.end = static_cast<int>(text.size());
    ShapedRun run;
    run.start = 0;
    run.end = paragraph.end;
    run.font = font;
    ShapeRun(text, paragraph, HB_SCRIPT_COMMON, run);
    for (ShapedGlyph& glyph : run.glyphs) {
        glyph.cluster = -1;
    }
    glyphs = std::move(run.glyphs);
    return glyphs;
}

} // namespace engine
