// What the recorder shows while it listens: the waveform drawn on a 600 × 100 canvas on every
// display frame, and the "Volume Level" bar with its rounded percentage.
import { useEffect, useRef } from "react";
import { waveformPoints } from "./voice-rules";

const kWaveWidth = 600;
const kWaveHeight = 100;

// Draws `readSamples()` on every frame while `active`; the last frame stays when it stops.
export function WaveformCanvas({ active, readSamples }: { active: boolean; readSamples: () => Uint8Array }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    if (!active) return;
    let frame = 0;
    const draw = () => {
      const context = canvas.current?.getContext("2d");
      if (context) drawWaveform(context, readSamples());
      frame = requestAnimationFrame(draw);
    };
    frame = requestAnimationFrame(draw);
    return () => cancelAnimationFrame(frame);
  }, [active, readSamples]);
  return (
    <canvas ref={canvas} width={kWaveWidth} height={kWaveHeight} aria-label="Forme d'onde"
      className="h-auto w-full rounded-md bg-slate-100 dark:bg-slate-800" />
  );
}

function drawWaveform(context: CanvasRenderingContext2D, samples: Uint8Array): void {
  context.clearRect(0, 0, kWaveWidth, kWaveHeight);
  context.lineWidth = 2;
  context.strokeStyle = "#2563eb";
  context.beginPath();
  waveformPoints(samples, kWaveWidth, kWaveHeight).forEach(([x, y], index) => {
    if (index === 0) context.moveTo(x, y);
    else context.lineTo(x, y);
  });
  context.stroke();
}

export function VolumeLevel({ level }: { level: number }) {
  const percent = Math.round(level);
  return (
    <div className="flex flex-col gap-1">
      <div className="flex justify-between text-xs text-slate-600 dark:text-slate-400">
        <span>Volume Level</span>
        <span>{percent}%</span>
      </div>
      <div role="meter" aria-label="Volume Level" aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent}
        className="h-2 overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700">
        <div className="h-full bg-emerald-500 transition-[width]" style={{ width: `${percent}%` }} />
      </div>
    </div>
  );
}
