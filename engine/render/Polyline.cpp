#include "engine/render/Polyline.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderFields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Polyline);

void Polyline::SetPoints(std::vector<PolylinePoint> points) {
    _points = std::move(points);
    _meshOutOfDate = true;
}

void Polyline::SetPointPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= Count()) {
        Debug::LogError("Polyline on '" + gameObject()->name() + "': no point " + std::to_string(index), this);
        return;
    }
    _points[index].point = position;
    _meshOutOfDate = true;
}

void Polyline::RebuildMesh() {
    _meshPoints = _points;
    _meshOutOfDate = false;
}

void Polyline::Serialize(Archive& archive) {
    Shape::Serialize(archive);
    if (archive.IsWriting()) {
        Json list = Json::array();
        for (const PolylinePoint& p : _points) {
            list.push_back({{"point", {p.point.x, p.point.y, p.point.z}},
                            {"thickness", p.thickness},
                            {"color", {p.color.r, p.color.g, p.color.b, p.color.a}}});
        }
        (*archive.output())["points"] = list;
        return;
    }
    const Json* in = archive.input();
    if (in == nullptr || !in->is_object()) {
        return;
    }
    const auto it = in->find("points");
    if (it == in->end()) {
        return;
    }
    if (!it->is_array()) {
        Debug::LogError(archive.context() + ": \"points\" is not a list", this);
        return;
    }
    std::vector<PolylinePoint> points;
    for (const Json& entry : *it) {
        Archive point = Archive::Reader(entry, archive.context() + ".points");
        PolylinePoint p;
        if (!entry.is_object()) {
            Debug::LogError(point.context() + ": a point is not an object; it is skipped", this);
            continue;
        }
        VectorField(point, "point", p.point);
        point.Field("thickness", p.thickness);
        glm::vec4 color = p.color.ToVector();
        VectorField(point, "color", color);
        p.color = Color(color);
        points.push_back(p);
    }
    SetPoints(std::move(points));
    RebuildMesh();
}

} // namespace engine
