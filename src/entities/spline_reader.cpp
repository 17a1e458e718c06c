// The SPLINE kind reader: knots, control points with their weights and fit points as the file
// gives them, whatever its count groups say; the z coordinates are not kept.
#include <cstdint>
#include <new>
#include <vector>

#include "entities/entity_groups.h"
#include "entities/entity_reader.h"
#include "entities/vertex_reservation.h"

namespace dozevuv {
namespace {

// Group base sets x of a point and begins it, base + 10 sets y: each point takes file bytes,
// so the list is bounded by the file; a point that cannot be had is dropped.
bool ApplySplinePointGroup(const GroupPair& pair, int base, std::vector<PlanarVertex>& points, bool& open) {
    if (pair.code == base) {
        try {
            points.push_back(PlanarVertex{ParseReal(pair.value), 0.0});
            open = true;
        } catch (const std::bad_alloc&) {
            open = false;
        }
        return true;
    }
    if (pair.code != base + 10) return false;
    if (open) points.back().y = ParseReal(pair.value);
    open = false;
    return true;
}

void Append(std::vector<double>& list, double value) {
    try {
        list.push_back(value);
    } catch (const std::bad_alloc&) {
        // A number that cannot be kept is dropped, as a point is.
    }
}

// The numbers in SplineBody's order; none when they cannot be had together.
void PutTogether(SplineRecord& record, const std::vector<double>& knots, const std::vector<PlanarVertex>& controls,
                 const std::vector<double>& weights, const std::vector<PlanarVertex>& fits) {
    const uint64_t total = knots.size() + 3 * uint64_t{controls.size()} + 2 * uint64_t{fits.size()};
    if (total > UINT32_MAX) return;
    std::vector<double>& numbers = record.numbers;
    try {
        numbers.reserve(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        return;
    }
    numbers.insert(numbers.end(), knots.begin(), knots.end());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        numbers.push_back(controls[i].x);
        numbers.push_back(controls[i].y);
        numbers.push_back(i < weights.size() ? weights[i] : 1.0);
    }
    for (const PlanarVertex& fit : fits) {
        numbers.push_back(fit.x);
        numbers.push_back(fit.y);
    }
    record.body.knotCount = static_cast<uint32_t>(knots.size());
    record.body.controlCount = static_cast<uint32_t>(controls.size());
    record.body.fitCount = static_cast<uint32_t>(fits.size());
}

}  // namespace

int ReadSplineEntity(GroupReader& reader, ParsedEntity& entity, ParsedEntityData& data) {
    SplineRecord& record = ResetRecord<SplineRecord>(data);
    SplineBody& spline = record.body;
    entity.kind = kKindSpline;
    std::vector<double> knots;
    std::vector<PlanarVertex> controls;
    std::vector<double> weights;
    std::vector<PlanarVertex> fits;
    VertexList<double> knotList{knots};
    VertexList<PlanarVertex> controlList{controls};
    VertexList<PlanarVertex> fitList{fits};
    bool controlOpen = false;
    bool fitOpen = false;
    // Weights (41) pair with the control points in order, whether the file gives each after its
    // point or all of them together: a file gives every weight or none (all 1).
    ReadEntityGroups(reader, [&](const GroupPair& pair) {
        if (ApplyCommonGroup(pair, entity) || ApplySplinePointGroup(pair, 10, controls, controlOpen) ||
            ApplySplinePointGroup(pair, 11, fits, fitOpen)) {
            return;
        }
        switch (pair.code) {
            case 70: spline.flags = static_cast<uint16_t>(ParseInt(pair.value)); break;
            case 71: spline.degree = ParseInt(pair.value); break;
            case 72: ReserveVertices(reader, pair, knotList); break;
            case 73: ReserveVertices(reader, pair, controlList); break;
            case 74: ReserveVertices(reader, pair, fitList); break;
            case 40: Append(knots, ParseReal(pair.value)); break;
            case 41: Append(weights, ParseReal(pair.value)); break;
            case 12: spline.startTangent[0] = ParseReal(pair.value); break;
            case 22: spline.startTangent[1] = ParseReal(pair.value); break;
            case 13: spline.endTangent[0] = ParseReal(pair.value); break;
            case 23: spline.endTangent[1] = ParseReal(pair.value); break;
            default: break;
        }
    });
    RefundVertices(reader, knotList);
    RefundVertices(reader, controlList);
    RefundVertices(reader, fitList);
    PutTogether(record, knots, controls, weights, fits);
    return 1;
}

}  // namespace dozevuv
