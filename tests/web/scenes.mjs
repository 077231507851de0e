// Where the test taps: read from the game's own scene files, so that a change of layout moves
// the taps with it. Positions are logical pixels of the 1280x720 board.
import { readFileSync } from "node:fs";
import { join } from "node:path";

export function sceneReader(assets) {
  const read = (file) => JSON.parse(readFileSync(join(assets, "scenes", file), "utf8"));
  const scene = (name) => read(`${name}.json`);
  const template = (name) => read(join("templates", `${name}.json`));

  /// The position of the object at `path` (names joined by "/") among `objects`, children placed
  /// relative to their parents.
  function place(objects, path, where) {
    let at = [0, 0];
    let level = objects;
    for (const name of path.split("/")) {
      const found = (level || []).find((o) => o.name === name);
      if (!found) throw new Error(`${where}: no object '${path}' (stopped at '${name}')`);
      const p = found.position || [0, 0];
      at = [at[0] + p[0], at[1] + p[1]];
      level = found.children;
    }
    return { x: at[0], y: at[1] };
  }

  return {
    /// An object of a plain scene file.
    at(sceneName, path) {
      return place(scene(sceneName).objects, path, `scenes/${sceneName}.json`);
    },
    /// An object of a template, as a scene that uses it places it.
    inTemplate(templateName, path) {
      return place(template(templateName).objects, path, `scenes/templates/${templateName}.json`);
    },
    /// The parameters that a scene gives its first use of a template.
    params(sceneName, templateName) {
      const use = findTemplateUse(scene(sceneName).objects, templateName);
      if (!use) throw new Error(`scenes/${sceneName}.json does not use the template '${templateName}'`);
      return use.params;
    },
    /// Every use of a template in a scene, in order (e.g. the quiz's questions).
    uses(sceneName, templateName) {
      const out = [];
      collectTemplateUses(scene(sceneName).objects, templateName, out);
      return out;
    },
  };
}

function findTemplateUse(objects, name) {
  const out = [];
  collectTemplateUses(objects, name, out);
  return out[0];
}

function collectTemplateUses(objects, name, out) {
  for (const o of objects || []) {
    if (o.template === name) out.push(o);
    collectTemplateUses(o.children, name, out);
  }
}
