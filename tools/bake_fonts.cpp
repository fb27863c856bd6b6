// vrok-bake-fonts OUTFILE.cpp: renders every font the program asks the text service for with
// the FreeType service of this machine, and writes what it got as C++ tables for the baked
// text service (platform/common/text_baked.h): the face each request resolved to, its
// metrics, and the advance and both pictures (bi-level and grey) of all 256 characters.
//
// The requests are those of the program: the game's text font (the loading line and the
// debug line), and for every dialog template among the resources its font, with the faces
// that stand in for the classic dialog face. A request that gets no face is recorded as such.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/common/dialog_model.h"
#include "platform/common/text_freetype.h"
#include "platform/resource_table.h"
#include "platform/text.h"

namespace {

// The game's text font: Arial, 8 points, bold (see the loading screen).
constexpr const char* kGameFace = "Arial";
constexpr int kGamePoints = 8;
constexpr int kBoldWeight = 700;
constexpr int kPointsPerInch = 72;
constexpr int kDialogResourceType = 5;

struct Request {
    std::string face;
    int height;
    int weight;
    int italic;
};

LRESULT IgnoreEverything(WindowHandle, std::uint32_t, WPARAM, LPARAM) {
    return 0;
}

std::vector<Request> ProgramRequests() {
    std::vector<Request> requests;
    auto add = [&requests](const std::string& face, int height, int weight) {
        for (const Request& r : requests)
            if (r.face == face && r.height == height && r.weight == weight)
                return;
        requests.push_back({face, height, weight, 0});
    };
    add(kGameFace, -MulDiv(kGamePoints, ScreenDotsPerInch(), kPointsPerInch), kBoldWeight);
    for (int i = 0; i < kResourceTableSize; ++i) {
        if (kResourceTable[i].type != kDialogResourceType)
            continue;
        DialogModel model;
        if (!LoadDialogModel(kResourceTable[i].id, IgnoreEverything, &model))
            continue;
        const char* face = DialogFontFace(model);
        const int height = DialogFontHeight(model);
        add(face, height, 0);
        if (IsClassicDialogFace(face))
            for (const char* substitute : kDialogFaceSubstitutes)
                add(substitute, height, 0);
    }
    return requests;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Everything recorded of one face, as the text of its tables, so that requests resolving to
// the same face at the same size share one.
struct BakedFaceText {
    std::string family;
    FreeTypeFontMetrics metrics;
    std::vector<int> advances;
    std::vector<FreeTypeGlyph> pictures[2];

    std::string Key() const {
        std::string key = family + '\n' + std::to_string(metrics.ascent) + ',' +
                          std::to_string(metrics.descent) + ',' +
                          std::to_string(metrics.underlineOffset) + ',' +
                          std::to_string(metrics.underlineThickness) + '\n';
        for (int advance : advances)
            key += std::to_string(advance) + ',';
        for (const std::vector<FreeTypeGlyph>& set : pictures)
            for (const FreeTypeGlyph& g : set) {
                key += '\n' + std::to_string(g.left) + ',' + std::to_string(g.top) + ',' +
                       std::to_string(g.width) + ',' + std::to_string(g.rows) + ':';
                key.append(g.coverage.begin(), g.coverage.end());
            }
        return key;
    }
};

bool Record(FontHandle font, BakedFaceText* face) {
    face->family = PlatformFontFamily(font);
    if (!FreeTypeMetrics(font, &face->metrics))
        return false;
    for (int c = 0; c < 256; ++c) {
        face->advances.push_back(FreeTypeAdvance(font, static_cast<unsigned char>(c)));
        for (int grey = 0; grey < 2; ++grey) {
            FreeTypeGlyph glyph;
            if (!FreeTypeGlyphPicture(font, static_cast<unsigned char>(c), grey != 0, &glyph))
                return false;
            face->pictures[grey].push_back(std::move(glyph));
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vrok-bake-fonts OUTFILE.cpp\n");
        return 2;
    }
    // Smoothing only chooses between the two pictures, and both are recorded.
    const std::vector<Request> requests = ProgramRequests();
    std::vector<BakedFaceText> faces;
    std::map<std::string, int> faceIndex;
    std::vector<int> requestFace;
    for (const Request& request : requests) {
        FontHandle font = CreatePlatformFont(request.face.c_str(), request.height, request.weight,
                                             request.italic, 0);
        if (font == nullptr) {
            requestFace.push_back(-1);
            continue;
        }
        BakedFaceText face;
        const bool recorded = Record(font, &face);
        DeletePlatformFont(font);
        if (!recorded) {
            std::fprintf(stderr, "vrok-bake-fonts: font \"%s\" could not be read\n",
                         request.face.c_str());
            return 1;
        }
        const auto [found, added] =
            faceIndex.try_emplace(face.Key(), static_cast<int>(faces.size()));
        if (added)
            faces.push_back(std::move(face));
        requestFace.push_back(found->second);
    }

    std::string out = "// Generated by vrok-bake-fonts from this machine's fonts; do not edit.\n"
                      "#include \"platform/common/text_baked.h\"\n\n";
    std::string coverage;
    std::size_t coverageSize = 0;
    std::string tables;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const BakedFaceText& face = faces[f];
        tables += "const std::int16_t kAdvances" + std::to_string(f) + "[kBakedCharacters] = {";
        for (int advance : face.advances)
            tables += std::to_string(advance) + ",";
        tables += "};\n";
        for (int grey = 0; grey < 2; ++grey) {
            tables += "const BakedGlyph kPictures" + std::to_string(f) + "_" +
                      std::to_string(grey) + "[kBakedCharacters] = {\n";
            for (const FreeTypeGlyph& g : face.pictures[grey]) {
                tables += "    {" + std::to_string(g.left) + ", " + std::to_string(g.top) + ", " +
                          std::to_string(g.width) + ", " + std::to_string(g.rows) + ", " +
                          std::to_string(coverageSize) + "},\n";
                for (std::uint8_t value : g.coverage)
                    coverage += std::to_string(value) + ",";
                if (!g.coverage.empty())
                    coverage += "\n";
                coverageSize += g.coverage.size();
            }
            tables += "};\n";
        }
    }
    out += "namespace {\n" + tables + "} // namespace\n\n";
    // One byte more than the pictures need, so that the array is never empty.
    out += "const std::uint8_t kBakedCoverage[] = {\n" + coverage + "0};\n\n";
    out += "const BakedFace kBakedFaces[] = {\n";
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const BakedFaceText& face = faces[f];
        const std::string n = std::to_string(f);
        out += "    {" + Quoted(face.family) + ", " + std::to_string(face.metrics.ascent) + ", " +
               std::to_string(face.metrics.descent) + ", " +
               std::to_string(face.metrics.underlineOffset) + ", " +
               std::to_string(face.metrics.underlineThickness) + ", kAdvances" + n +
               ", {kPictures" + n + "_0, kPictures" + n + "_1}},\n";
    }
    if (faces.empty())
        out += "    {\"\", 0, 0, 0, 0, nullptr, {nullptr, nullptr}},\n";
    out += "};\nconst int kBakedFaceCount = " + std::to_string(faces.size()) + ";\n\n";
    out += "const BakedRequest kBakedRequests[] = {\n";
    for (std::size_t r = 0; r < requests.size(); ++r)
        out += "    {" + Quoted(requests[r].face) + ", " + std::to_string(requests[r].height) +
               ", " + std::to_string(requests[r].weight) + ", " +
               std::to_string(requests[r].italic) + ", " + std::to_string(requestFace[r]) + "},\n";
    out += "};\nconst int kBakedRequestCount = " + std::to_string(requests.size()) + ";\n";

    // Written whole or not at all: a build never compiles half a file.
    const std::string temporary = std::string(argv[1]) + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "vrok-bake-fonts: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
