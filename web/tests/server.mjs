// A static file server for the site folder, as any web server would serve it: the right types
// for wasm and the manifest, nothing outside the folder, and no caching headers of its own so
// the service worker's cache is what makes the app work offline.
import {createServer} from "node:http";
import {readFile} from "node:fs/promises";
import {extname, join, normalize, resolve, sep} from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".mp4": "video/mp4",
};

export function serveSite(root, port = 0, host = "127.0.0.1") {
  const base = resolve(root);
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(base, path));
    if (!file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {"Content-Type": types[extname(file)] || "application/octet-stream",
                               "Cache-Control": "no-cache"});
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(port, host, () => done(server)));
}

// node server.mjs SITE_FOLDER [PORT]: serves until stopped.
if (import.meta.url === `file://${process.argv[1]}`) {
  const [root, port = "8080"] = process.argv.slice(2);
  const server = await serveSite(root, Number(port));
  const {address, port: bound} = server.address();
  console.log(`Serving ${root} on http://${address}:${bound}/`);
}
