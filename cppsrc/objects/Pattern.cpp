/*
 * Loads a pattern from four linked tables (patterns, then patternFrames, patternStrokes and
 * strokePoints, each read in id or rowid order), keeps it as a list of frames of integer strokes,
 * and saves it back in one transaction. Edits through add, setFrame, remove, changePointAt and
 * scale set modified; save and revert clear it. A pattern with id -1 has no stored row: save
 * inserts one, and revert does nothing. The connection of the last load or save is what revert
 * reads from.
 */
#include "objects/Pattern.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <boost/format.hpp>

#include "db/SqlHelper.h"
#include "db/sqlite/sqlite3x.h"

namespace osk {

int Pattern::sampleWidth = 512;
int Pattern::sampleHeight = 512;

namespace {

// Strokes without points are not written: they would not come back on loading.
bool hasDrawnStroke(const Pattern::Frame& frame) {
    return std::any_of(frame.begin(), frame.end(), [](const PointsSequence<int>& s) { return !s.empty(); });
}

// Whatever randomInt returns is clamped into 0..count-1; with count 3, a draw of 5 gives 2 and a
// draw of -1 gives 0. count must not be zero, which every caller checks first.
std::size_t randomIndex(RandomFP<float>& random, std::size_t count) {
    const auto drawn = random.randomInt(static_cast<int>(count) - 1);
    return std::min(static_cast<std::size_t>(std::max(0, static_cast<int>(drawn))), count - 1);
}

// Mean of the points centreOf gives for the items, summed as float; items must not be empty.
template <typename Items, typename CentreOf>
Point<float> meanOfCentres(const Items& items, CentreOf centreOf) {
    // With centres (0,0) and (2,4) the sums are (2,4) and the mean is (1,2). Each item counts
    // once, whatever its own size.
    float sumX = 0.0f, sumY = 0.0f;
    for (const auto& item : items) {
        const auto c = centreOf(item);
        sumX += static_cast<float>(c.x);
        sumY += static_cast<float>(c.y);
    }
    const float n = static_cast<float>(items.size());
    return Point<float>(sumX / n, sumY / n);
}

}  // namespace

// Each stroke weighs the same in the mean, however many points it has.
Point<float> centroid(const PolylineSet<int>::Type& frame) {
    if (frame.empty()) throw std::runtime_error("the polylineSet is empty");
    return meanOfCentres(frame, [](const PointsSequence<int>& stroke) { return stroke.centroid(); });
}

PointsSequence<int> anyCurve(const PolylineSet<int>::Type& frame) {
    if (frame.empty()) throw std::runtime_error("The polylineSet is empty");
    // The generator is local and set up by randomize(0) on every call, so nothing carries over
    // from one call to the next.
    RandomFP<float> random;
    random.randomize(0);
    return frame[randomIndex(random, frame.size())];
}

// The three binds follow the SELECT's column order, with bounds taking the four bounds columns. id
// is set before readPolylineSet because that query selects by id. The constructor also throws when
// the pattern has no frames or a frame has no strokes.
Pattern::Pattern(sqlite3x::sqlite3_connection& db, int rowId) : name(), connection(&db) {
    QueryOne query(db, boost::str(boost::format("SELECT `name`,`aligned`,`bounds_x1`,`bounds_y1`,`bounds_x2`,"
                                                "`bounds_y2`\tFROM patterns\tWHERE id = %1%;") %
                                  rowId));
    query.bind(name);
    query.bind(aligned);
    query.bind(bounds);
    if (!query.execute()) throw std::runtime_error("Pattern::Pattern: Object not found!");
    id = rowId;
    readPolylineSet(db);
}

// A copy counts as a new, unsaved pattern (id -1): saving it inserts a new row, and revert on it
// does nothing.
Pattern::Pattern(const Pattern& other)
    : aligned(other.aligned),
      name(other.name),
      frames(other.frames),
      bounds(other.bounds),
      id(-1),
      modified(false),
      connection(other.connection) {}

// swap exchanges only the content, so this object keeps its own id and connection. A later save
// overwrites this object's row with the copied content.
Pattern& Pattern::operator=(const Pattern& other) {
    Pattern copy(other);
    swap(copy);
    modified = true;
    return *this;
}

// id, modified, connection and random are not exchanged.
void Pattern::swap(Pattern& other) {
    std::swap(aligned, other.aligned);
    name.swap(other.name);
    frames.swap(other.frames);
    std::swap(bounds, other.bounds);
}

void Pattern::readPolylineSet(sqlite3x::sqlite3_connection& db) {
    std::vector<int> frameIds;
    QueryMany query(db, boost::str(boost::format("SELECT id FROM patternFrames WHERE pattern_id=%1% ORDER BY id;") % id));
    query.bind(frameIds);
    query.execute();
    if (frameIds.empty()) throw std::runtime_error("Pattern Empty (it have no frames)");
    for (int frameId : frameIds) readStrokes(db, frameId);
}

void Pattern::readStrokes(sqlite3x::sqlite3_connection& db, int frameId) {
    std::vector<int> strokeIds;
    QueryMany query(
        db, boost::str(boost::format("SELECT id FROM patternStrokes WHERE patternFrame_id=%1% ORDER BY id;") % frameId));
    query.bind(strokeIds);
    query.execute();
    if (strokeIds.empty()) throw std::runtime_error("No curve in pattern frame.");
    Frame frame;
    for (int strokeId : strokeIds) readPoints(db, frame, strokeId);
    frames.push_back(std::move(frame));
}

void Pattern::readPoints(sqlite3x::sqlite3_connection& db, Frame& frame, int strokeId) {
    std::vector<int> xs, ys;
    QueryMany query(db, boost::str(boost::format("SELECT x, y FROM strokePoints WHERE patternStroke_id=%1% "
                                                 "ORDER BY rowid;") %
                                   strokeId));
    query.bind(xs);
    query.bind(ys);
    query.execute();
    // A stroke without points is skipped, so a frame whose strokes are all pointless loads as an
    // empty frame. x and y are paired up to the shorter of the two lists.
    if (xs.empty()) return;
    PointsSequence<int> stroke;
    stroke.points.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) stroke.points.emplace_back(xs[i], ys[i]);
    frame.push_back(std::move(stroke));
}

int Pattern::save(sqlite3x::sqlite3_connection& db, int folderId) {
    // Frames without a drawn stroke are left out: a frame stored without strokes
    // could not be read back, and the whole pattern would be lost with it.
    if (std::none_of(frames.begin(), frames.end(), hasDrawnStroke)) return -1;

    const bool inserting = id == -1;
    // Every write below goes through this transaction, and commit is called only after all frames
    // are written.
    sqlite3x::sqlite3_transaction transaction(db);
    int patternId = id;
    if (inserting) {
        // Only name is bound as a parameter; every value formatted into the SQL text is a number.
        sqlite3x::sqlite3_command insert(
            db, boost::str(boost::format("INSERT INTO patterns(`folder_id`,`name`,`aligned`,`bounds_x1`,`bounds_y1`,"
                                         "`bounds_x2`,`bounds_y2`) VALUES(%1%,?,%2%,%3%,%4%,%5%,%6%);") %
                           folderId % (aligned ? 1 : 0) % bounds.left() % bounds.top() % bounds.right() %
                           bounds.bottom()));
        insert.bind(1, name);
        insert.executenonquery();
        if (db.changes() != 1) throw std::runtime_error("Error inserting pattern");
        patternId = static_cast<int>(db.insertid());
    } else {
        // The old frames are deleted first, so the frames written below replace them rather than
        // adding to them.
        db.executenonquery(boost::str(boost::format("DELETE from patternFrames WHERE pattern_id = %1%") % id));
        sqlite3x::sqlite3_command update(
            db, boost::str(boost::format("UPDATE patterns SET `folder_id`=%1%, `name`=?, `aligned`=%2%, "
                                         "`bounds_x1`=%3%, `bounds_y1`=%4%, `bounds_x2`=%5%, `bounds_y2`=%6% "
                                         "WHERE id = %7%;") %
                           folderId % (aligned ? 1 : 0) % bounds.left() % bounds.top() % bounds.right() %
                           bounds.bottom() % id));
        update.bind(1, name);
        update.executenonquery();
        // The row may have gone (deleted with its folder): frames written now would be orphans.
        if (db.changes() != 1) throw std::runtime_error("Error updating pattern");
    }
    for (const Frame& frame : frames)
        if (hasDrawnStroke(frame)) insertPolylineSet(db, frame, patternId);
    transaction.commit();

    // id, connection and modified change only after the commit, so a save that throws leaves them
    // as they were.
    id = patternId;
    // Stored now, so revert() can read it back from here.
    connection = &db;
    modified = false;
    return id;
}

// The strokes are inserted after their frame row, using the id that insert produced. Pointless
// strokes are skipped, matching how readPoints drops them.
void Pattern::insertPolylineSet(sqlite3x::sqlite3_connection& db, const Frame& frame, int patternId) {
    db.executenonquery(boost::str(boost::format("INSERT INTO patternFrames(`pattern_id`) VALUES(%1%);") % patternId));
    const int frameId = static_cast<int>(db.insertid());
    for (const auto& stroke : frame)
        if (!stroke.empty()) insertStroke(db, frameId, stroke);
}

void Pattern::insertStroke(sqlite3x::sqlite3_connection& db, int frameId, const PointsSequence<int>& stroke) {
    db.executenonquery(
        boost::str(boost::format("INSERT INTO patternStrokes(`patternFrame_id`) VALUES(%1%);") % frameId));
    const int strokeId = static_cast<int>(db.insertid());
    // One prepared command serves every point, with its three parameters bound again for each
    // point.
    sqlite3x::sqlite3_command insertPoint(db, "INSERT INTO strokePoints(`x`,`y`,`patternStroke_id`) VALUES(?,?,?);");
    for (const auto& p : stroke) {
        insertPoint.bind(1, p.x);
        insertPoint.bind(2, p.y);
        insertPoint.bind(3, strokeId);
        insertPoint.executenonquery();
    }
}

// Reads the stored row back from connection. swap leaves id and connection in place, so the object
// still refers to the same row afterwards.
void Pattern::revert() {
    if (!connection || id == -1) return;
    Pattern stored(*connection, id);
    swap(stored);
    modified = false;
}

void Pattern::checkFrameIndex(unsigned index) const {
    if (index >= frames.size()) throw std::runtime_error("Pattern: frame index out of range");
}

void Pattern::add(const Frame& frame) {
    frames.push_back(frame);
    modified = true;
}

void Pattern::setFrame(unsigned index, const Frame& frame) {
    checkFrameIndex(index);
    frames[index] = frame;
    modified = true;
}

void Pattern::remove(unsigned index) {
    checkFrameIndex(index);
    frames.erase(frames.begin() + index);
    modified = true;
}

// The point index comes before the stroke index in the argument list.
void Pattern::changePointAt(unsigned frameIndex, unsigned pointIndex, unsigned strokeIndex, const Point<int>& point) {
    checkFrameIndex(frameIndex);
    Frame& frame = frames[frameIndex];
    if (strokeIndex >= frame.size() || pointIndex >= frame[strokeIndex].size())
        throw std::runtime_error("Pattern: point index out of range");
    frame[strokeIndex][pointIndex] = point;
    modified = true;
}

void Pattern::scale(float factor) {
    for (auto& frame : frames) scalePolylineSet(frame, factor);
    modified = true;
}

// Also true when there are no frames. A frame holding only pointless strokes still counts as
// non-empty.
bool Pattern::empty() const {
    return std::all_of(frames.begin(), frames.end(), [](const Frame& f) { return f.empty(); });
}

Pattern::Frame Pattern::frameAt(unsigned index) const {
    checkFrameIndex(index);
    return frames[index];
}

// random is a member changed in a const method. randomize(0) is called before every pick.
Pattern::Frame Pattern::anyFrame() const {
    if (frames.empty()) throw std::runtime_error("The pattern is empty");
    random.randomize(0);
    return frames[randomIndex(random, frames.size())];
}

PointsSequence<int> Pattern::anyCurve() const { return osk::anyCurve(anyFrame()); }

// Each frame weighs the same in the mean. A frame without strokes makes osk::centroid throw.
Point<float> Pattern::centroid() const {
    if (frames.empty()) throw std::runtime_error("the pattern is empty");
    return meanOfCentres(frames, [](const Frame& frame) { return osk::centroid(frame); });
}

// Starts from Rect::Empty, so a pattern without frames gives the empty rectangle.
Rect<int> Pattern::extent() const {
    Rect<int> result(Rect<int>::Empty);
    for (const auto& frame : frames) result += osk::extent(frame);
    return result;
}

bool Pattern::isPointAt(unsigned frameIndex, const Point<int>& point, unsigned& pointIndex, unsigned& strokeIndex,
                        float radius) const {
    // Both outputs are set to zero before the index check, so they are zero when the call throws
    // or finds nothing.
    pointIndex = 0;
    strokeIndex = 0;
    checkFrameIndex(frameIndex);
    const Frame& frame = frames[frameIndex];
    const double r = static_cast<double>(radius);
    for (unsigned i = 0; i < frame.size(); ++i) {
        for (unsigned j = 0; j < frame[i].size(); ++j) {
            const double dx = static_cast<double>(frame[i][j].x) - point.x;
            const double dy = static_cast<double>(frame[i][j].y) - point.y;
            // The test is strict: with radius 2, a point exactly 2 away is not a hit. The first
            // hit in stroke order, then point order, wins.
            if (r > std::hypot(dx, dy)) {
                pointIndex = j;
                strokeIndex = i;
                return true;
            }
        }
    }
    return false;
}

}  // namespace osk
