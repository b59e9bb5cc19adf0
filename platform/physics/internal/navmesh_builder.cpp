/*
 * Turns a triangle soup into a tiled Detour navigation mesh. buildNavMesh measures the geometry,
 * lays a grid of square tiles over x and z, and has buildTile run the Recast steps for each:
 * voxels, walkable regions, outlines, polygons, then Detour's tile data. The tiles share the grid
 * but are built independently, each over a border that reaches into its neighbours. Failure
 * travels through the error string, while an empty tile without an error is merely skipped.
 */
#include "navmesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::detail {

namespace {

constexpr int kTileCells = 64;
constexpr int kVertsPerPoly = 6;
constexpr unsigned short kWalkableFlag = 1;
constexpr int kRefBits = 22;  // tile and polygon bits of a 32-bit reference; the rest is salt
// With 14 tile bits, 22 - 14 = 8 bits remain for polygons, which is 256 per tile.
constexpr int kMaxTileBits = 14;

struct HeightfieldFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContoursFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

struct Grid {
    float bmin[3];
    float bmax[3];
    float cellSize;
    float cellHeight;
    int tilesX;
    int tilesZ;
};

// Smallest number of bits that can number `count` things: 1 gives 0, 12 gives 4 and 16 gives 4.
int bitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

rcConfig tileConfig(const NavigationSettings& s, const Grid& grid, int tx, int tz) {
    rcConfig cfg{};
    cfg.cs = grid.cellSize;
    cfg.ch = grid.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast counts in whole cells, and the rounding goes against the agent: height and radius up,
    // climb down. With cells 0.25 high, a 1.8 tall agent needs 8 cells (7.2 rounded up), and a
    // climb of 0.4 allows 1 (1.6 rounded down).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = kTileCells;
    // The border lets erosion and region building see the geometry just past the tile's edge, so
    // that neighbouring tiles meet. A radius of 3 cells gives a border of 6 and a grid 64 + 12 =
    // 76 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    const float tileWorld = kTileCells * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The bounds are the tile's own square widened by the border. With 0.1 cells a tile is 6.4
    // wide; for tx = 1 and a border of 0.6, x runs from 5.8 to 13.4 past the grid's origin.
    cfg.bmin[0] = grid.bmin[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[1] = grid.bmin[1];
    cfg.bmin[2] = grid.bmin[2] + static_cast<float>(tz) * tileWorld - border;
    cfg.bmax[0] = grid.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[1] = grid.bmax[1];
    cfg.bmax[2] = grid.bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;
    return cfg;
}

// Triangles whose bounds reach into the tile's bounds.
std::vector<int> trianglesIn(const NavGeometry& g, const rcConfig& cfg) {
    std::vector<int> picked;
    for (int t = 0; t < g.triangleCount(); ++t) {
        float low[3] = {1e30f, 1e30f, 1e30f};
        float high[3] = {-1e30f, -1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &g.vertices[static_cast<std::size_t>(g.triangles[static_cast<std::size_t>(t * 3 + k)]) * 3];
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], v[a]);
                high[a] = std::max(high[a], v[a]);
            }
        }
        // Height is not tested because each tile spans the full vertical range of the scene. A
        // triangle that crosses or touches several tiles' bounds is picked for each of them.
        if (high[0] < cfg.bmin[0] || low[0] > cfg.bmax[0] || high[2] < cfg.bmin[2] || low[2] > cfg.bmax[2]) continue;
        // The copied indices still refer to the shared vertex array, which is why buildTile passes
        // all the vertices along with them.
        for (int k = 0; k < 3; ++k) picked.push_back(g.triangles[static_cast<std::size_t>(t * 3 + k)]);
    }
    return picked;
}

// One tile's mesh data for Detour, or empty when the tile has nothing walkable.
std::vector<unsigned char> buildTile(const NavGeometry& g, const NavigationSettings& s, const Grid& grid, int tx, int tz,
                                     std::string& error) {
    // False turns off the context's logging and timers.
    rcContext ctx(false);
    rcConfig cfg = tileConfig(s, grid, tx, tz);
    const std::vector<int> tris = trianglesIn(g, cfg);
    if (tris.empty()) return {};
    const int triCount = static_cast<int>(tris.size() / 3);
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "cannot make the voxel grid";
        return {};
    }
    // Zero is Recast's unwalkable area. Marking changes only triangles within the slope limit;
    // steeper ones keep zero but are still rasterised, so they block the way.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), g.vertexCount(), tris.data(), triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), g.vertexCount(), tris.data(), areas.data(), triCount, *solid,
                              cfg.walkableClimb)) {
        error = "cannot rasterise the geometry";
        return {};
    }
    // This filter comes first because it makes low obstacles walkable again; run after the ledge
    // filter, it could undo that filter's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
    // The chain stops at the first failure and its order matters: erosion pulls the walkable area
    // back from walls by the agent's radius, the distance field measures what is left, and the
    // regions grow from that field.
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "cannot build the walkable regions";
        return {};
    }
    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = "cannot trace the region outlines";
        return {};
    }
    // Nothing walkable is a normal outcome here, so the error stays empty and the caller skips the
    // tile.
    if (contours->nconts == 0) return {};
    std::unique_ptr<rcPolyMesh, PolyMeshFree> polys(rcAllocPolyMesh());
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!polys || !detail || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys) ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        error = "cannot build the polygons";
        return {};
    }
    if (polys->npolys == 0) return {};
    // A Detour query filter passes a polygon only if its flags share a bit with the filter's
    // include mask, so a polygon left at zero could not be used.
    for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, unlike the cell counts given to Recast.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    params.tileX = tx;
    // Detour's tile y is the second horizontal axis, which is z here.
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "a tile holds too many vertices; raise the cell size";
        return {};
    }
    // The copy lets Detour's buffer be freed right away, and the vector then owns the data.
    std::vector<unsigned char> tile(data, data + size);
    dtFree(data);
    return tile;
}

}  // namespace

// Defined here because the header only forward-declares dtNavMesh and does not see Detour's free
// function.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// `error` must be empty on entry: the tile loop takes any text in it as a failure of the tile just
// built.
NavMeshPtr buildNavMesh(const NavGeometry& geometry, const NavigationSettings& settings, std::string& error) {
    if (geometry.empty()) {
        error = "no walkable static geometry";
        return nullptr;
    }
    Grid grid{};
    rcCalcBounds(geometry.vertices.data(), geometry.vertexCount(), grid.bmin, grid.bmax);
    // A size of zero or less means derive it: an agent radius of 0.3 gives cells 0.1 wide and 0.05
    // high.
    grid.cellSize = settings.cellSize > 0 ? settings.cellSize : settings.agentRadius / 3;
    grid.cellHeight = settings.cellHeight > 0 ? settings.cellHeight : grid.cellSize / 2;
    const float tileWorld = kTileCells * grid.cellSize;
    // Rounded up so that the last tile covers the remainder: 20 units over 6.4 wide tiles is
    // 3.125, so 4. At least one tile is kept for geometry with no extent along the axis.
    grid.tilesX = std::max(1, static_cast<int>(std::ceil((grid.bmax[0] - grid.bmin[0]) / tileWorld)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil((grid.bmax[2] - grid.bmin[2]) / tileWorld)));
    const int tileBits = bitsFor(grid.tilesX * grid.tilesZ);
    if (tileBits > kMaxTileBits) {
        error = "the scene needs " + std::to_string(grid.tilesX * grid.tilesZ) + " tiles; raise the cell size";
        return nullptr;
    }
    dtNavMeshParams params{};
    rcVcopy(params.orig, grid.bmin);
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    // Tiles and polygons share the 22 bits. A 4 by 3 grid has 12 tiles, takes 4 bits, makes room
    // for 16 tiles and leaves 18 bits, or 262144 polygons per tile.
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (kRefBits - tileBits);
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        error = "cannot set up the navigation mesh";
        return nullptr;
    }
    int tiles = 0;
    for (int tz = 0; tz < grid.tilesZ; ++tz)
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            std::vector<unsigned char> tile = buildTile(geometry, settings, grid, tx, tz, error);
            // The error is checked before emptiness, since a failed tile comes back empty too.
            if (!error.empty()) return nullptr;
            if (tile.empty()) continue;
            // The mesh will release this block with dtFree, so it must come from dtAlloc and not
            // from the vector.
            auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
            std::copy(tile.begin(), tile.end(), data);
            // DT_TILE_FREE_DATA hands the block to the mesh only when addTile succeeds; after a
            // failure it still belongs to this function.
            if (dtStatusFailed(mesh->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                error = "cannot add a tile to the navigation mesh";
                return nullptr;
            }
            ++tiles;
        }
    if (tiles == 0) {
        error = "nothing in the scene is walkable";
        return nullptr;
    }
    return mesh;
}

}  // namespace engine::detail
