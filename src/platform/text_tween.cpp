#include "src/platform/text_tween.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"

namespace busline {

namespace {

// --- markup ----------------------------------------------------------------------------------

/// One piece of a rich text: a visible character (one UTF-8 sequence) or a whole tag.
struct Piece {
    enum class Kind { visible, open_tag, close_tag };
    Kind kind;
    std::string_view text;
    std::string_view name;  // tags only
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_name_char(char c) { return is_letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

/// The length of the tag starting at `at`, or 0 when the '<' there is an ordinary character.
std::size_t tag_length(std::string_view s, std::size_t at, bool& closing, std::string_view& name) {
    std::size_t i = at + 1;
    closing = i < s.size() && s[i] == '/';
    if (closing) ++i;
    const std::size_t name_begin = i;
    if (i >= s.size() || !is_letter(s[i])) return 0;
    while (i < s.size() && is_name_char(s[i])) ++i;
    name = s.substr(name_begin, i - name_begin);
    if (i < s.size() && s[i] == '>') return i + 1 - at;
    // A closing tag has nothing after its name; an opening one may carry a value or attributes.
    if (closing || i >= s.size() || (s[i] != '=' && s[i] != ' ')) return 0;
    for (; i < s.size(); ++i) {
        if (s[i] == '>') return i + 1 - at;
        if (s[i] == '<' || s[i] == '\n') return 0;
    }
    return 0;
}

std::size_t utf8_length(std::string_view s, std::size_t at) {
    std::size_t i = at + 1;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i - at;
}

std::vector<Piece> split_markup(std::string_view s) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            bool closing = false;
            std::string_view name;
            if (const std::size_t length = tag_length(s, i, closing, name)) {
                pieces.push_back({closing ? Piece::Kind::close_tag : Piece::Kind::open_tag, s.substr(i, length), name});
                i += length;
                continue;
            }
        }
        const std::size_t length = utf8_length(s, i);
        pieces.push_back({Piece::Kind::visible, s.substr(i, length), {}});
        i += length;
    }
    return pieces;
}

std::size_t visible_count(const std::vector<Piece>& pieces) {
    return static_cast<std::size_t>(std::count_if(
        pieces.begin(), pieces.end(), [](const Piece& p) { return p.kind == Piece::Kind::visible; }));
}

/// Follows the tags of pieces [0, end) and returns those still open there, outermost first.
std::vector<Piece> open_tags(const std::vector<Piece>& pieces, std::size_t end) {
    std::vector<Piece> open;
    for (std::size_t i = 0; i < end; ++i) {
        const Piece& p = pieces[i];
        if (p.kind == Piece::Kind::open_tag) open.push_back(p);
        if (p.kind != Piece::Kind::close_tag) continue;
        auto match = std::find_if(open.rbegin(), open.rend(), [&](const Piece& o) { return o.name == p.name; });
        if (match != open.rend()) open.erase(std::next(match).base());
    }
    return open;
}

/// The index of the piece just after the `n`-th visible character (0 for n = 0).
std::size_t cut_after(const std::vector<Piece>& pieces, std::size_t n) {
    if (n == 0) return 0;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].kind == Piece::Kind::visible && ++seen == n) return i + 1;
    return pieces.size();
}

/// The first `n` visible characters of the target, with the tags it closes later closed.
std::string revealed_part(const std::vector<Piece>& target, std::size_t n) {
    const std::size_t cut = cut_after(target, n);
    std::string out;
    for (std::size_t i = 0; i < cut; ++i) out += target[i].text;
    const auto open = open_tags(target, cut);
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        const bool closed_later = std::any_of(target.begin() + static_cast<std::ptrdiff_t>(cut), target.end(),
                                              [&](const Piece& p) { return p.kind == Piece::Kind::close_tag && p.name == it->name; });
        if (closed_later) out.append("</").append(it->name).append(">");
    }
    return out;
}

/// The old text from its `n`-th visible character on, reopened with the tags open there.
std::string remaining_part(const std::vector<Piece>& old, std::size_t n) {
    if (visible_count(old) <= n) return {};
    // The cut lies before the next visible character, so tags just ahead of it stay with it.
    std::size_t cut = cut_after(old, n);
    while (cut < old.size() && old[cut].kind != Piece::Kind::visible) ++cut;
    std::string out;
    for (const Piece& tag : open_tags(old, cut)) out += tag.text;
    for (std::size_t i = cut; i < old.size(); ++i) out += old[i].text;
    return out;
}

}  // namespace

std::string reveal_text(std::string_view from, std::string_view to, double progress) {
    const double p = std::clamp(progress, 0.0, 1.0);
    const auto target = split_markup(to);
    const std::size_t total = visible_count(target);
    const auto n = static_cast<std::size_t>(std::floor(p * static_cast<double>(total) + 0.5));
    // All of it revealed: the target as written, trailing tags included.
    std::string out = n >= total ? std::string(to) : revealed_part(target, n);
    out += remaining_part(split_markup(from), n);
    return out;
}

// --- the tween -------------------------------------------------------------------------------

void TextTween::play(engine::Text& text, std::string to, double seconds) {
    text_ = text;
    from_ = text.text;
    to_ = std::move(to);
    duration_ = seconds;
    started_at_ = engine().clock().unscaled_time();
    playing_ = true;
    apply();
}

void TextTween::update() {
    if (playing_) apply();
}

void TextTween::apply() {
    engine::Text* text = text_.get();
    if (!text) {
        playing_ = false;
        return;
    }
    const double elapsed = engine().clock().unscaled_time() - started_at_;
    // Real-time sums drift by rounding; a frame landing on the end must finish the tween.
    if (elapsed >= duration_ - engine::Clock::tolerance) {
        text->text = to_;
        playing_ = false;
        return;
    }
    text->text = reveal_text(from_, to_, elapsed / duration_);
}

TextTween& tween_text(engine::Text& text, std::string to, double seconds) {
    engine::GameObject& object = text.game_object();
    TextTween* tween = object.get_component<TextTween>();
    if (!tween) tween = &object.add_component<TextTween>();
    tween->play(text, std::move(to), seconds);
    return *tween;
}

}  // namespace busline
