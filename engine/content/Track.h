#pragma once
// Tracks: a course described the way a level designer thinks of it (runs of ground made of
// pieces, things placed along it by name, scenery behind it), turned into the objects of a scene
// description: meshes that follow the ground, static box colliders under it, seesaws and moving
// platforms, and the placed templates. A scene includes a track file as it includes any object:
//   { "include": "../levels/Level3.json", "name": "Level3", "active": false }
// docs/levels.md describes the format. What the tags, zones and surfaces mean is the game's: they
// come from the track files and the templates they name, never from here.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/content/DataFile.h"

namespace engine::content {

inline constexpr int kTrackFormat = 1;

// A content file is a track when its root has the key "track" (its format version).
bool isTrack(const Json& root);

// Where in which file a part of a track was written, for messages.
struct TrackSpot {
    const DataFile* file = nullptr;
    JsonPointer at;
    std::string where() const { return file ? file->at(at) : std::string(); }
    DataFile::Source source() const { return {file ? file->shownPath() : std::string(), file ? file->lineOf(at) : 1}; }
};

// ---- what a track file says ----

struct TrackSurface {  // how a riding surface looks and what its colliders are
    std::string tag = "Untagged";
    glm::vec4 color{0.5f, 0.5f, 0.5f, 1};
    float glossiness = 0.05f;
    float friction = 0.6f;
    float thickness = 2;   // of the colliders, under the surface
    float z = 0;           // centre of the colliders across the track
    float depth = 10;      // of the colliders across the track
    float back = 0;        // the look reaches back to this z (at least the colliders' far side)
    float below = 2;       // the look reaches this far under the surface
    std::optional<glm::vec4> stripe;  // a light line along the riding surface
    float stripeZ = 0, stripeWidth = 0.5f;
    std::optional<glm::vec4> edge;    // a mark across the rim beside a gap (lips and landings)
};

struct TrackPiece {
    enum class Kind { Flat, Slope, Ramp, Hill, Curve, Gap, Stairs, Loop };
    Kind kind = Kind::Flat;
    float length = 0;   // along x; for a loop its radius
    float angle = 0;    // degrees, positive up (slope, ramp, curve: the heading it ends with)
    float height = 0;   // hill: its top above its ends (negative: a dip)
    float drop = 0;     // gap: how much lower the far side is
    bool fallOut = true;  // gap: a fall-out zone under it
    int steps = 0;      // stairs
    float tread = 0, rise = 0;
    std::string name, surface;
    TrackSpot spot;
};

struct TrackRun {
    glm::vec2 from{0.0f};
    std::string surface;
    std::vector<TrackPiece> pieces;
    TrackSpot spot;
};

// Where something stands: on the ground at x, or at a point; and how far across the track.
struct TrackAt {
    float x = 0;
    std::optional<float> y;  // absent: on the ground at x
    float z = 0;
};

// A template from a kit, placed ("zone" or "prop"), with the object keys that override its own.
struct TrackPlacement {
    std::string kit, name;
    TrackAt at;
    std::optional<glm::vec2> size;  // zones: fit the trigger volume to this width and height
    std::string over;               // zones: fit the trigger volume over this named piece
    std::vector<std::string> overrides;  // the object keys of the entry (name, tag, rotation, ...)
    TrackSpot spot;
};

struct TrackSeesaw {
    TrackAt at;  // the pivot's foot
    float length = 8, tilt = 12, mass = 30;
    std::string name, surface;
    TrackSpot spot;
};

struct TrackPlatform {
    glm::vec2 at{0.0f};  // the middle of the deck's top where its way starts
    float length = 6, period = 4, phase = 0;
    glm::vec2 move{0.0f};
    std::string name, surface;
    TrackSpot spot;
};

struct TrackBackdrop {  // a line of hills far behind the track
    float z = 40, height = 10, base = 0, step = 6;
    int seed = 1;
    glm::vec4 color{0.5f, 0.6f, 0.7f, 1};
    TrackSpot spot;
};

struct TrackFallOutRule {  // where the fall-out zones go that the track places itself
    std::string zone;
    float margin = 20;  // past each edge (a gap) or each end (the whole course)
    float below = 4;    // under the lower lip (a gap) or under the lowest ground (the whole course)
    TrackSpot spot;
};

struct TrackDesc {
    std::string name;
    TrackSpot spot;  // the track file itself
    std::map<std::string, std::string> kits;  // kind ("zones", "props") → folder, relative to the track file
    std::map<std::string, TrackSurface> surfaces;
    std::string triggerTag = "Untagged";  // of the track's own trigger volumes (a loop's switches)
    std::optional<TrackFallOutRule> gapFallOut, floor;
    std::optional<TrackAt> start;
    TrackSpot startSpot;
    std::vector<TrackRun> runs;
    std::vector<TrackSeesaw> seesaws;
    std::vector<TrackPlatform> platforms;
    std::vector<TrackPlacement> zones, props;
    std::vector<TrackBackdrop> backdrops;
    // Components of the track's root object, as any object lists them ("components": [ ... ]): what
    // a game keeps with a level that is not ground (its set times, say). The list of the outermost
    // file that has one.
    std::optional<TrackSpot> components;
    // Tags the track must hold at least so many of (in its placed templates): a game's rule that
    // every level has a finish, say.
    std::map<std::string, int> needs;
    TrackSpot needsSpot;
};

// ---- its shape ----

struct TrackSection {  // a stretch of one surface along a strip
    std::size_t first = 0, last = 0;  // point indices, first < last
    std::string surface;
    const TrackPiece* piece = nullptr;
};

struct TrackStrip {  // ground without a break; x grows along it
    std::vector<glm::vec2> points;
    std::vector<TrackSection> sections;
};

struct TrackGap {
    float x0 = 0, x1 = 0;  // the lip and the far edge
    float y0 = 0, y1 = 0;  // their heights
    const TrackPiece* piece = nullptr;
};

struct TrackLoop {
    glm::vec2 centre{0.0f};
    float radius = 0;
    std::string surface;
    const TrackPiece* piece = nullptr;
};

struct TrackSpan {  // what a named piece covers
    float x0 = 0, x1 = 0, low = 0, high = 0;
};

struct TrackLayout {
    std::vector<TrackStrip> strips;  // every run's, in order
    std::vector<TrackGap> gaps;
    std::vector<TrackLoop> loops;
    std::map<std::string, TrackSpan> pieces;  // by name
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The top of the first ground (in the file's order) under x, if any.
    std::optional<float> groundAt(float x) const;
};

// Reads a track file and the files it includes; every problem goes to `problems`, named with file
// and line. The files read stay in `files` for as long as the description is used. Includes must
// stay inside `contentRoot` (by default the track file's own folder).
TrackDesc readTrack(const DataFile& file, Problems& problems, std::vector<std::unique_ptr<DataFile>>& files,
                    const std::string& contentRoot = "");

// The shape of the ground. Problems (a piece that cannot be built) go to `problems`.
TrackLayout layOut(const TrackDesc& track, Problems& problems);

// The object description a scene builds for the track file `file`: a root named after the track,
// with "Start" (the start marker), "Ground", "Zones", "Props" and "Scenery" under it. What the track
// includes and the templates of its kits must stay inside `contentRoot`.
DataFile expandTrack(const DataFile& file, Problems& problems, const std::string& contentRoot);

}  // namespace engine::content
